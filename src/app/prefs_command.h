#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ridgeline::app {

// `ridgeline prefs ...` on the store in `dataDir`. Returns the exit code.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err);

// The store file inside a data folder.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace ridgeline::app
