#include "content/screens/tv_screens.h"

#include "core/keep_alive.h"
#include "shell/hand_pointer.h"
#include "shell/hand_pointer_toggler.h"
#include "shell/in_game_atv_manager.h"

namespace ridgeline::screens {

using ui::Color;

namespace {

ui::Image* Part(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 at, Vec2 size,
                float radius, float degrees = 0) {
  SceneObject* o = kit.Node(parent, name, {{0, 0}, at, size});
  if (degrees != 0) o->SetLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
  auto* img = o->AddComponent<ui::Image>();
  img->color = Color(1, 1, 1);
  img->gradient = true;
  img->gradientEnd = Color::Hex(0xE3EEF8);
  img->cornerRadius = radius;
  img->outlineWidth = 4;
  img->outlineColor = Color::Hex(0x1F2B45);
  img->raycastTarget = false;
  return img;
}

ui::Button* FirstButton(SceneObject* under) {
  if (!under) return nullptr;
  auto buttons = under->GetComponentsInChildren<ui::Button>(true);
  return buttons.empty() ? nullptr : buttons.front();
}

}  // namespace

HandPointerToggler* BuildHandPointer(Engine& engine, kit::UiKit& kit) {
  SceneObject* canvas = kit.Canvas("HandPointerCanvas", 500);
  canvas->AddComponent<KeepAlive>();
  // A white glove pointing up, its fingertip at the object's top-left corner.
  SceneObject* hand = kit.Node(canvas, "HandPointer", {{0, 0}, {0, 0}, {96, 120}});
  hand->SetLocalScale({1.3f, 1.3f, 1});
  hand->GetComponent<ui::RectTransform>()->pivot = {0.25f, 0.0f};
  auto* shadow = kit.Node(hand, "Shadow", {{0, 0}, {14, 50}, {78, 70}})->AddComponent<ui::Image>();
  shadow->color = Color(0, 0, 0, 0);
  shadow->cornerRadius = 30;
  shadow->shadowBlur = 18;
  shadow->shadowOffset = {6, 8};
  shadow->shadowColor = Color::Hex(0x0B1E40, 0.35f);
  shadow->raycastTarget = false;
  Part(kit, hand, "Thumb", {0, 58}, {26, 46}, 13, -35);
  Part(kit, hand, "Palm", {14, 50}, {76, 68}, 26);
  Part(kit, hand, "Finger", {14, 0}, {28, 72}, 14);
  Part(kit, hand, "Knuckles", {42, 40}, {48, 30}, 15);
  hand->AddComponent<HandPointer>();
  hand->SetActive(false);

  auto* object = engine.CreateObject("HandPointerToggler");
  object->AddComponent<KeepAlive>();
  engine.HoldWake();
  auto* toggler = object->AddComponent<HandPointerToggler>();
  toggler->handPointer = hand;
  toggler->menu = true;
  engine.ReleaseWake();
  return toggler;
}

void AttachLevelTvMode(Engine& engine, SceneObject& worldRoot) {
  engine.HoldWake();
  auto* tv = engine.CreateObject("InGameATVManager", &worldRoot)->AddComponent<InGameATVManager>();
  for (const char* name : {"SteeringJoystickControls", "SteeringWheelControls", "SteeringButtons",
                           "MotorButtons", "MotorJoystickControls", "BrakePedal"})
    if (SceneObject* o = engine.FindObject(name)) tv->toDisable.emplace_back(o);
  if (SceneObject* pause = engine.FindObject("PausePanel")) {
    tv->escapeMenu = pause;
    auto* group = pause->GetComponent<ui::CanvasGroup>();
    tv->escapeMenuGroup = group ? group : pause->AddComponent<ui::CanvasGroup>();
  }
  tv->escapeMenuBtnToSelect = engine.FindObject("ResumeButton");
  if (auto* b = FirstButton(engine.FindObject("Gadgets"))) tv->skillButton = &b->Object();
  if (auto* b = FirstButton(engine.FindObject("EndSkills"))) tv->endSkillButton = &b->Object();
  if (SceneObject* c = engine.FindObject("ControlsButton"))
    tv->controlsBtn = c->GetComponent<ui::Selectable>();
  engine.ReleaseWake();
}

}  // namespace ridgeline::screens
