#pragma once
// What the fuzz targets share: a check that stops the run (libFuzzer keeps the input that did it) and a
// quiet log, so millions of refused inputs do not flood the terminal.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/log.h"

namespace ridgeline::fuzz {

[[noreturn]] inline void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.substr(0, 2000).c_str());
  std::abort();
}

inline void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Broken(what, detail);
}

inline void QuietLog() {
  // Above every level: lines are still kept in memory, none printed.
  log::SetMinimumLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1));
}

inline std::filesystem::path SourceContent() {
  return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content";
}

}  // namespace ridgeline::fuzz
