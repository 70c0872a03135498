#pragma once
// The floor kinds file (vehicles/floor_kinds.json): which tyre floor kind each ground material is.

#include <filesystem>
#include <optional>
#include <string>

#include "vehicle/rovan_wheel.h"

namespace ridgeline {

// Reads and checks the file. On any problem returns nothing and sets `error` to
// "<file>: field <path>: <reason>".
std::optional<FloorKinds> LoadFloorKinds(const std::filesystem::path& file, std::string* error);
std::optional<FloorKinds> ParseFloorKinds(const std::string& text, const std::string& fileName,
                                          std::string* error);

}  // namespace ridgeline
