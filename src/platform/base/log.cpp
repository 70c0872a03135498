/*
 * Sends log lines to stderr and an optional file, and keeps the latest in memory. The functions
 * share one LogState, whose mutex guards the file and the recent lines.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace ridgeline::log {
namespace {

// The log is the one piece of process-wide state the engine keeps: every layer may report.
struct LogState {
  std::mutex mutex;
  LogLevel minimum = LogLevel::Info;
  std::ofstream file;
  std::deque<std::string> recent;
};

// Built on first use, so code that runs during static initialization can log too.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel MinimumLevel() { return State().minimum; }

void OpenFile(const std::filesystem::path& file) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.file.close();
  // Closing a stream that was not open sets its fail bit, which is reset here.
  s.file.clear();
  s.file.open(file, std::ios::app);
  // Goes straight to stderr: Write would lock the mutex already held here.
  if (!s.file) std::cerr << "[error] cannot open log file " << file.string() << "\n";
}

void CloseFile() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::string line = std::string("[") + LevelName(level) + "] " + std::string(message);
  s.recent.push_back(line);
  // The 501st line pushes out the oldest.
  if (s.recent.size() > 500) s.recent.pop_front();
  // Checked after the line is stored, so RecentText also returns lines below the minimum level.
  if (level < s.minimum) return;
  std::cerr << line << '\n';
  if (s.file.is_open()) {
    s.file << line << '\n';
    // Flushed line by line, so the file is up to date if the process dies.
    s.file.flush();
  }
}

std::string RecentText() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::string out;
  for (const auto& l : s.recent) out += l + "\n";
  return out;
}

void ClearRecent() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.recent.clear();
}

}  // namespace ridgeline::log
