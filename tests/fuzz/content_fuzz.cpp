// Every content loader, on a copy of the game's content in which one file is replaced by the input.
// The input's first line names the file's loader (see kLoaders), the rest is the file. Whatever the
// file holds, its loader answers with the content or with an error that names the file; it never
// crashes, hangs or takes the machine's memory.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "content/adverts/house_adverts.h"
#include "content/default_progress.h"
#include "content/economy/shop_tables.h"
#include "content/sounds/sound_table.h"
#include "content/style/ui_style.h"
#include "content/vehicles/vehicle_index.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/worlds/world_definition.h"
#include "content/worlds/world_index.h"
#include "fuzz_check.h"
#include "platform/services/localization.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline::fuzz {
namespace {

namespace fs = std::filesystem;

// One loader: the file it reads (under the content folder) and how the game reads it. Answers true with
// the content, or false with `error` set.
struct Loader {
  const char* name;
  const char* file;
  std::function<bool(const fs::path& content, const fs::path& file, std::string* error)> load;
};

template <typename T>
bool Has(const std::optional<T>& v) {
  return v.has_value();
}

const Loader kLoaders[] = {
    {"world", "worlds/forest.json",
     [](const fs::path&, const fs::path& f, std::string* e) {
       return Has(content::LoadWorldDefinition(f, e));
     }},
    {"obstacles", "worlds/obstacles.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(content::LoadWorldDefinition(c / "worlds" / "forest.json", e));
     }},
    {"props", "worlds/props.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(content::LoadWorldDefinition(c / "worlds" / "forest.json", e));
     }},
    {"worlds-index", "worlds/index.json",
     [](const fs::path& c, const fs::path&, std::string* e) { return Has(content::LoadWorldIndex(c, e)); }},
    {"vehicle", "vehicles/jeep.json",
     [](const fs::path&, const fs::path& f, std::string* e) { return Has(LoadVehicleContent(f, e)); }},
    {"vehicle-tuning", "vehicles/test_vehicle.json",
     [](const fs::path&, const fs::path& f, std::string* e) { return Has(LoadVehicleTuning(f, e)); }},
    {"vehicles-index", "vehicles/index.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(LoadGameVehicles(c / "vehicles", e));
     }},
    {"pickups", "vehicles/pickups.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(LoadGameVehicles(c / "vehicles", e));
     }},
    {"chase-camera", "vehicles/chase_camera.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(LoadGameVehicles(c / "vehicles", e));
     }},
    {"sound-table", "sounds/sound_table.json",
     [](const fs::path& c, const fs::path&, std::string* e) { return Has(LoadSoundTable(c, e)); }},
    {"style", "style/ui_style.json",
     [](const fs::path&, const fs::path& f, std::string* e) {
       UiStyle style;
       return LoadUiStyle(f.string(), style, *e);
     }},
    {"progress", "progress/default_progress.json",
     [](const fs::path&, const fs::path& f, std::string* e) {
       return Has(content::LoadDefaultProgress(f, e));
     }},
    {"shop", "economy/shop.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(content::LoadShopTables(c / "economy", e));
     }},
    {"customization", "economy/customization.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       return Has(content::LoadShopTables(c / "economy", e));
     }},
    {"adverts", "adverts/house_adverts.json",
     [](const fs::path&, const fs::path& f, std::string* e) { return Has(content::LoadHouseAdverts(f, e)); }},
    {"strings", "text/en.json",
     [](const fs::path& c, const fs::path&, std::string* e) {
       // Broken tables are skipped with a line in the log: the game runs on the keys themselves.
       Localization l;
       l.LoadTables(c / "text");
       *e = "";
       return true;
     }},
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A private copy of the content, in memory-backed storage where there is some.
const fs::path& ContentCopy() {
  static const fs::path dir = [] {
    QuietLog();
    std::error_code ec;
    std::string pattern = (fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                          "ridgeline-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "a folder for the content copy");
    fs::copy(SourceContent(), pattern, fs::copy_options::recursive);
    for (const Loader& l : kLoaders) {
      std::string error;
      Check(l.load(pattern, fs::path(pattern) / l.file, &error), "the shipped file loads",
            l.file + (": " + error));
    }
    std::atexit([] { fs::remove_all(ContentCopy()); });
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace
}  // namespace ridgeline::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ridgeline::fuzz;
  const fs::path& content = ContentCopy();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t eol = input.find('\n');
  if (eol == std::string_view::npos) return 0;
  const std::string_view name = input.substr(0, eol);
  for (const Loader& l : kLoaders) {
    if (name != l.name) continue;
    const fs::path file = content / l.file;
    const std::string shipped = ReadAll(file);
    Write(file, input.substr(eol + 1));
    std::string error;
    bool ok = l.load(content, file, &error);
    Write(file, shipped);
    // A refusal names the file it refuses (or the one an index points at), so a report says which to fix.
    if (!ok) Check(error.find(".json") != std::string::npos, "the error names the file", error);
    return 0;
  }
  return 0;
}
