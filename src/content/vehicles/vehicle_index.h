#pragma once
// The index of the vehicles (vehicles/index.json): the game's vehicles by number, each with its file.
// The number indexes the saved vehicles and every list built from the files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ridgeline {

struct VehicleIndexEntry {
  int number = 0;
  std::string file;  // in the vehicles folder ("jeep.json")
  template <typename V>
  void Visit(V& v);
};

struct VehicleIndex {
  std::vector<VehicleIndexEntry> vehicles;
  template <typename V>
  void Visit(V& v);
};

// Reads <dir>/index.json. On any problem returns nothing and sets `error` to
// "<file>: field <path>: <reason>".
std::optional<VehicleIndex> LoadVehicleIndex(const std::filesystem::path& dir, std::string* error);
std::optional<VehicleIndex> ParseVehicleIndex(const std::string& text, const std::string& fileName,
                                              std::string* error);

}  // namespace ridgeline
