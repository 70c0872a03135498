#pragma once
// Analytics: design events and named events, appended as one JSON line each to a file in the data folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ridgeline {

class Analytics {
 public:
  // An empty path keeps the events in memory only.
  explicit Analytics(std::filesystem::path file = {});
  // Sets the service up; safe to call more than once (every scene-flow controller does).
  void Initialize();
  bool Initialized() const { return initialized_; }
  void DesignEvent(const std::string& name);
  void DesignEvent(const std::string& name, float value);
  void Event(const std::string& name);
  // Everything sent this session, as "design:NAME" / "event:NAME", oldest first.
  const std::vector<std::string>& Sent() const { return sent_; }

 private:
  void Append(const char* kind, const std::string& name, const float* value = nullptr);
  std::filesystem::path file_;
  std::ofstream out_;
  bool initialized_ = false;
  std::vector<std::string> sent_;
};

}  // namespace ridgeline
