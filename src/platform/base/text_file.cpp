#include "platform/base/text_file.h"

#include <fstream>

namespace ridgeline {

bool ReadTextFile(const std::filesystem::path& file, std::string& text, size_t maxBytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return fail("cannot be read: it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  // Read in pieces up to one byte past the limit: the size on disk says nothing for pipes and devices.
  std::string out;
  char buffer[1 << 16];
  while (in) {
    in.read(buffer, sizeof buffer);
    out.append(buffer, static_cast<size_t>(in.gcount()));
    if (out.size() > maxBytes) return fail("more than " + std::to_string(maxBytes) + " bytes");
  }
  if (in.bad()) return fail("cannot be read");
  text = std::move(out);
  return true;
}

}  // namespace ridgeline
