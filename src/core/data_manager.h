#pragma once
// The one data manager: owns the live progress tree, merges the stored text into it at creation and
// saves it on request.

#include <string>
#include <vector>

#include "core/data.h"
#include "platform/scene/component.h"

namespace ridgeline {

class KeyValueStore;

class DataManager : public Component {
 public:
  static inline Ref<DataManager> instance;

  Data data;               // before loading: the default tree from the content
  bool firstPlay = false;  // no stored text at start; never stored

  void Awake() override;
  void LoadData();
  void SaveData();

  // Reads a stored progress text into `live` (which holds the defaults): completed from them, merged by
  // the load rules, counts clamped, each fix logged. False, `live` untouched and `error` set, when the
  // text is unreadable.
  static bool LoadText(Data& live, const std::string& text, std::string* error);
  // Merges a parsed tree into `live` by the load rules (exposed for tests and tools).
  static void Merge(Data& live, Data& loaded);
  // Brings negative counts (coins, gems, gadgets, scores, levels) to zero and indices into their lists;
  // returns what it changed ("player.money -12 -> 0").
  static std::vector<std::string> ClampCounts(Data& data);

 private:
  KeyValueStore* Store() const;
};

}  // namespace ridgeline
