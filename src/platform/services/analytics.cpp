#include "platform/services/analytics.h"

#include <chrono>

#include "platform/base/log.h"
#include "platform/json/json.h"

namespace ridgeline {

namespace {
struct EventLine {
  int64_t time = 0;
  std::string kind;
  std::string name;
  template <typename V>
  void Visit(V& v) {
    v("time", time);
    v("kind", kind);
    v("name", name);
  }
};
}  // namespace

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {}

void Analytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (file_.empty()) return;
  out_.open(file_, std::ios::app);
  if (!out_) log::Warning("analytics events cannot be written to ", file_.string());
}

void Analytics::DesignEvent(const std::string& name) { Append("design", name); }
void Analytics::Event(const std::string& name) { Append("event", name); }

void Analytics::Append(const char* kind, const std::string& name) {
  sent_.push_back(std::string(kind) + ":" + name);
  if (!out_.is_open()) return;
  EventLine line;
  line.time = std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
  line.kind = kind;
  line.name = name;
  out_ << json::Write(line) << '\n';
  out_.flush();
}

}  // namespace ridgeline
