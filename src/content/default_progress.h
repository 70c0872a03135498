#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/data.h"

namespace ridgeline::content {

// Reads the default progress tree through the strict content reader: every member of the tree present,
// none unknown. Returns nothing, with `error` naming the file and the field, when the file is missing,
// not JSON, or breaks a rule the game relies on.
std::optional<Data> LoadDefaultProgress(const std::filesystem::path& file, std::string* error);

}  // namespace ridgeline::content
