#pragma once
// The engine's log: levels, to stderr and (once a data folder is known) to a file there.

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace ridgeline {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {

void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();
// Also writes every later line to this file (appending). Errors opening it are reported on stderr only.
void OpenFile(const std::filesystem::path& file);
void CloseFile();
// Lines are also kept in memory so tests can check what the game reported.
void Write(LogLevel level, std::string_view message);
// The most recent lines (up to a few hundred), oldest first.
std::string RecentText();
void ClearRecent();

// Each argument is streamed in turn: log::Warning("no ground under ", name, " at ", x).
template <typename... Args>
std::string Concat(const Args&... a) {
  std::ostringstream out;
  (out << ... << a);
  return out.str();
}
template <typename... Args>
void Debug(const Args&... a) {
  Write(LogLevel::Debug, Concat(a...));
}
template <typename... Args>
void Info(const Args&... a) {
  Write(LogLevel::Info, Concat(a...));
}
template <typename... Args>
void Warning(const Args&... a) {
  Write(LogLevel::Warning, Concat(a...));
}
template <typename... Args>
void Error(const Args&... a) {
  Write(LogLevel::Error, Concat(a...));
}

}  // namespace log
}  // namespace ridgeline
