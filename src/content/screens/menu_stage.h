#pragma once
// The menu's 3D stage: the vehicle on show turning on a round stand in a meadow, under the menu's own
// sky, seen by the menu camera. The camera frames the vehicle where each screen leaves room for it.

#include <array>

#include "content/ui_kit.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"

namespace ridgeline::screens {

// Where the vehicle sits on screen on one menu screen: its centre at `screenX` (0 left .. 1 right),
// seen from `distance` metres, `height` above the stand.
struct StageFraming {
  float screenX = 0.5f, distance = 12.0f, height = 2.6f;
};

class MenuCameraRig : public Component {
 public:
  MenuCameraRig() { ReceiveHooks(kHookLateUpdate); }
  Ref<SceneObject> camera;
  Ref<MenuAnimator> menu;
  std::array<StageFraming, 6> framing{};  // by stage
  Vec3 target{0.0f, 1.0f, 0.0f};          // the point looked at, above the stand
  void OnEnable() override;
  void LateUpdate() override;
  // Applies the current stage's framing at once.
  void Snap();

 private:
  void Apply(float k);
  float yaw_ = 0, distance_ = 8, height_ = 2;
};

struct MenuStage {
  SceneObject* root = nullptr;        // "MenuStage"
  SceneObject* camera = nullptr;      // "MenuCamera"
  SceneObject* spawnPoint = nullptr;  // "SpawnPoint": the preview is its child
  ScrollingSelector* turntable = nullptr;
  MenuCameraRig* rig = nullptr;
};

MenuStage BuildMenuStage(Engine& engine, SceneObject* parent);

}  // namespace ridgeline::screens
