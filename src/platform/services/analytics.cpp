/*
 * Records each event in memory and, once Initialize has opened the file, also appends it there as
 * a JSON line. The public event methods all go through Append.
 */
#include "platform/services/analytics.h"

#include <chrono>
#include <optional>

#include "platform/base/log.h"
#include "platform/json/json.h"

namespace ridgeline {

namespace {
struct EventLine {
  int64_t time = 0;
  std::string kind;
  std::string name;
  std::optional<float> value;
  template <typename V>
  void Visit(V& v) {
    v("time", time);
    v("kind", kind);
    v("name", name);
    // Skipped when absent, so events without a value carry no such key.
    if (value) v("value", value);
  }
};
}  // namespace

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {}

void Analytics::Initialize() {
  if (initialized_) return;
  // Set before opening, so a file that fails to open is warned about once and not retried.
  initialized_ = true;
  if (file_.empty()) return;
  out_.open(file_, std::ios::app);
  if (!out_) log::Warning("analytics events cannot be written to ", file_.string());
}

void Analytics::DesignEvent(const std::string& name) { Append("design", name); }
void Analytics::DesignEvent(const std::string& name, float value) { Append("design", name, &value); }
void Analytics::Event(const std::string& name) { Append("event", name); }

void Analytics::Append(const char* kind, const std::string& name, const float* value) {
  // The value is not kept here: a design event "x" with value 2 is listed as "design:x".
  sent_.push_back(std::string(kind) + ":" + name);
  if (!out_.is_open()) return;
  EventLine line;
  line.time =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  line.kind = kind;
  line.name = name;
  if (value) line.value = *value;
  out_ << json::Write(line) << '\n';
  // Flushed per line, so written events survive if the process dies later.
  out_.flush();
}

}  // namespace ridgeline
