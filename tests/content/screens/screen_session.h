#pragma once
// A headless game with the interface running, so taps and keys go through hit testing and focus.

#include <string>

#include "core/core_fixture.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::test {

struct ScreenSession {
  explicit ScreenSession(KeyValueStore& store)
      : game(store), ui(*game.engine, ui::UiSystem::Options{false}), bot(*game.engine, ui) {
    game.engine->AddSystem(&ui);
    ui.SetWindowSize(1280, 720);
  }
  ~ScreenSession() {
    game.engine->UnloadAll();
    game.engine.reset();
  }
  std::string Focused() const {
    SceneObject* f = game.engine->FocusedObject();
    return f ? f->Name() : "";
  }
  GameProcess game;
  ui::UiSystem ui;
  ui::UiAutomation bot;
};

}  // namespace ridgeline::test
