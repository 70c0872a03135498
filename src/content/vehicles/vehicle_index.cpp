/*
 * Reads the vehicle list and accepts it only if numbers equal positions and file names are plain
 * and unique, which lets other code use a position as the vehicle number.
 */
#include "content/vehicles/vehicle_index.h"

#include "platform/json/content_reader.h"

namespace ridgeline {

namespace {

constexpr size_t kMostVehicles = 64;

// A file name that stays in the folder: no separators, no way up, a .json file.
bool PlainFileName(const std::string& f) {
  // The length test comes first: it demands a name before the ending and keeps size() - 5 from
  // wrapping below zero. For "a.json" the size is 6 and the ending is found at 1, which equals 6 -
  // 5.
  return f.size() > 5 && f.find_first_of("/\\") == std::string::npos && f.rfind(".json") == f.size() - 5 &&
         f[0] != '.';
}

}  // namespace

template <typename V>
void VehicleIndexEntry::Visit(V& v) {
  v("number", number, json::Range{0, kMostVehicles - 1, ""});
  v("file", file);
  v.Rule(PlainFileName(file), "file", "expected a .json file name in the vehicles folder");
}

template <typename V>
void VehicleIndex::Visit(V& v) {
  v("vehicles", vehicles, json::Count{1, kMostVehicles});
  for (size_t i = 0; i < vehicles.size(); ++i) {
    std::string at = "vehicles[" + std::to_string(i) + "]";
    // With numbers 0, 2 the second entry fails, since position 1 expects 1. Gaps, repeats and
    // reordering are all caught this way.
    v.Rule(vehicles[i].number == static_cast<int>(i), (at + ".number").c_str(),
           "expected " + std::to_string(i) + ": the vehicles are listed by number");
    for (size_t j = 0; j < i; ++j)
      v.Rule(vehicles[j].file != vehicles[i].file, (at + ".file").c_str(),
             "\"" + vehicles[i].file + "\" is listed twice");
  }
}

std::optional<VehicleIndex> ParseVehicleIndex(const std::string& text, const std::string& fileName,
                                              std::string* error) {
  VehicleIndex index;
  if (!json::ReadContent(text, fileName, index, error)) return std::nullopt;
  return index;
}

std::optional<VehicleIndex> LoadVehicleIndex(const std::filesystem::path& dir, std::string* error) {
  VehicleIndex index;
  if (!json::LoadContent(dir / "index.json", index, error)) return std::nullopt;
  return index;
}

}  // namespace ridgeline
