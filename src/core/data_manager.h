#pragma once
// The one data manager: owns the live progress tree, merges the stored text into it at creation and
// saves it on request.

#include <string>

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

  // Merges a parsed tree into `live` by the load rules (exposed for tests and tools).
  static void Merge(Data& live, Data& loaded);

 private:
  KeyValueStore* Store() const;
};

}  // namespace ridgeline
