#pragma once
// The one way a text file is read whole: with a size limit, so a huge or endless file (a device, a
// pipe) cannot take the memory, and with the file named in every error.

#include <cstddef>
#include <filesystem>
#include <string>

namespace ridgeline {

// Reads `file` into `text`. Fails (false, `text` untouched) with "<file>: cannot be read" or "<file>: more
// than <maxBytes> bytes" in `error`.
bool ReadTextFile(const std::filesystem::path& file, std::string& text, size_t maxBytes, std::string* error);

}  // namespace ridgeline
