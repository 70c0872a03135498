/*
 * Prepares remote-control play for the menu, the terms' scene and a run. BuildHandPointer finds or
 * makes the shared pointer and hands it to a new toggler, while AttachLevelTvMode gathers the
 * level's controls by name into one manager. The level's interface must exist before the second is
 * called, since names that are not found are skipped. Both hold waking while they fill in a
 * component, so it wakes with its references set.
 */
#include "content/screens/tv_screens.h"

#include "core/keep_alive.h"
#include "run/in_game_canvases.h"
#include "shell/hand_pointer.h"
#include "shell/hand_pointer_toggler.h"
#include "shell/in_game_atv_manager.h"

namespace ridgeline::screens {

using ui::Color;

namespace {

ui::Button* FirstButton(SceneObject* under) {
  if (!under) return nullptr;
  auto buttons = under->GetComponentsInChildren<ui::Button>(true);
  return buttons.empty() ? nullptr : buttons.front();
}

}  // namespace

HandPointerToggler* BuildHandPointer(Engine& engine, kit::UiKit& kit, ui::Scrollbar* scrollbar, bool menu,
                                     Component* swipe) {
  // One pointer for the whole game: the terms make it, the menu finds it.
  SceneObject* hand = nullptr;
  // Inactive objects have to be searched too: the pointer is switched off once made, and a second
  // call would otherwise build another.
  if (auto* existing = engine.FindComponent<HandPointer>(true)) hand = &existing->Object();
  if (!hand) {
    SceneObject* canvas = kit.Canvas("HandPointerCanvas", 500);
    canvas->AddComponent<KeepAlive>();
    // A white glove pointing up, its fingertip at the object's top-left corner.
    hand = kit.Node(canvas, "HandPointer", {{0, 0}, {0, 0}, {110, 110}});
    hand->SetLocalScale({1.3f, 1.3f, 1});
    // The pivot lands on the object's position: 0.39 x 110 = 42.9 across and 0.04 x 110 = 4.4
    // down. Scaling by 1.3 works about it, so the fingertip stays put.
    hand->GetComponent<ui::RectTransform>()->pivot = {0.39f, 0.04f};  // the fingertip
    auto* glove = hand->AddComponent<ui::IconImage>();
    glove->icon = ui::Icon::Hand;
    glove->color = Color(1, 1, 1);
    // The glove lies over the buttons and must not catch the rays meant for them.
    glove->raycastTarget = false;
    hand->AddComponent<HandPointer>();
    hand->SetActive(false);
  }

  auto* object = engine.CreateObject("HandPointerToggler");
  if (menu) object->AddComponent<KeepAlive>();
  engine.HoldWake();
  auto* toggler = object->AddComponent<HandPointerToggler>();
  toggler->handPointer = hand;
  toggler->menu = menu;
  toggler->scrollbar = scrollbar;
  toggler->swipeMenu = swipe;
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
    // A group already on the panel is reused, so its settings are kept.
    tv->escapeMenuGroup = group ? group : pause->AddComponent<ui::CanvasGroup>();
  }
  tv->escapeMenuBtnToSelect = engine.FindObject("ResumeButton");
  if (auto* b = FirstButton(engine.FindObject("Gadgets"))) tv->skillButton = &b->Object();
  if (auto* b = FirstButton(engine.FindObject("EndSkills"))) tv->endSkillButton = &b->Object();
  if (SceneObject* c = engine.FindObject("ControlsButton"))
    tv->controlsBtn = c->GetComponent<ui::Selectable>();
  // The run cannot reach the TV manager itself: the end of fuel and the results are wired here.
  if (auto* canvases = engine.FindComponent<InGameCanvases>()) {
    // Both callbacks hold a Ref and test it, because either object may be gone when the other
    // calls.
    Ref<InGameATVManager> tvRef(tv);
    canvases->tvFuelEnd = [tvRef] {
      if (tvRef) tvRef->OnFuelEnd();
    };
    Ref<InGameCanvases> canvasesRef(canvases);
    // Pausing is refused only while the canvases live and show the game over.
    tv->pauseAllowed = [canvasesRef] { return !canvasesRef || !canvasesRef->GameOverShown(); };
  }
  engine.ReleaseWake();
}

}  // namespace ridgeline::screens
