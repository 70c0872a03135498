/*
 * Turns the floor kinds JSON into a FloorKinds list by way of private file structs whose Visit
 * names the fields and checks them, so the list is made only from a file that passed.
 */
#include "content/vehicles/floor_kinds.h"

#include <vector>

#include "platform/json/content_reader.h"

namespace ridgeline {

namespace {

// The kinds the tyre effects know: 0 asphalt, 1 dirt, 2 sand, 3 snow, 4 regolith.
constexpr int kLastKind = 4;

struct FloorEntry {
  std::string material;
  int kind = 0;
  template <typename V>
  void Visit(V& v) {
    v("material", material);
    // A new kind needs kLastKind raised too, or files that use it are refused.
    v("kind", kind, json::Range{0, kLastKind, ""});
    v.Rule(!material.empty(), "material", "must not be empty");
  }
};

struct FloorKindsFile {
  std::vector<FloorEntry> floors;
  template <typename V>
  void Visit(V& v) {
    v("floors", floors, json::Count{1, 64});
    // Compares each entry with earlier ones only, so a repeat is reported at the later entry: if 0
    // and 2 match, the error names floors[2].material.
    for (size_t i = 0; i < floors.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        v.Rule(floors[j].material != floors[i].material,
               ("floors[" + std::to_string(i) + "].material").c_str(),
               "\"" + floors[i].material + "\" is listed twice");
  }
};

FloorKinds Made(const FloorKindsFile& f) {
  FloorKinds kinds;
  for (const FloorEntry& e : f.floors) kinds.byMaterial.emplace_back(e.material, e.kind);
  return kinds;
}

}  // namespace

std::optional<FloorKinds> ParseFloorKinds(const std::string& text, const std::string& fileName,
                                          std::string* error) {
  FloorKindsFile f;
  if (!json::ReadContent(text, fileName, f, error)) return std::nullopt;
  return Made(f);
}

std::optional<FloorKinds> LoadFloorKinds(const std::filesystem::path& file, std::string* error) {
  FloorKindsFile f;
  if (!json::LoadContent(file, f, error)) return std::nullopt;
  return Made(f);
}

}  // namespace ridgeline
