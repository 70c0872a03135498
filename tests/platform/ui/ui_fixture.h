/*
 * Feeds interface tests with input and time: Pointer, Key and Submit each hand one UiInputFrame
 * straight to the UiSystem without stepping the engine, while Frames steps the engine and sends no
 * input.
 */
#pragma once
// A headless engine with the interface system and one 1920x1080 canvas, plus helpers to tap and drag.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : engine_(std::make_unique<Engine>()), ui(*engine_, UiSystem::Options{false}) {
    engine_->AddSystem(&ui);
    ui.SetWindowSize(1920, 1080);
    canvas = engine_->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  ~UiFixture() override { engine_.reset(); }  // the engine goes before the systems it uses

  Engine& engine() { return *engine_; }

  SceneObject* Box(SceneObject* parent, const std::string& name, Rect r) {
    SceneObject* o = engine_->CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Place({0, 0}, {r.x, r.y}, {r.w, r.h});
    return o;
  }
  Button* MakeButton(SceneObject* parent, const std::string& name, Rect r) {
    SceneObject* o = Box(parent, name, r);
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  // One call is one input frame with one pointer; a longer gesture is a series of calls that share
  // an id.
  void Pointer(int id, Vec2 at, TouchPhase phase) {
    UiInputFrame f;
    f.pointers.push_back({id, at, phase});
    ui.ProcessInput(f);
  }
  void Tap(Vec2 at, int id = 0) {
    Pointer(id, at, TouchPhase::Began);
    Pointer(id, at, TouchPhase::Ended);
  }
  void Key(NavDirection d) {
    UiInputFrame f;
    f.navigate = d;
    ui.ProcessInput(f);
  }
  void Submit() {
    UiInputFrame f;
    f.submit = true;
    ui.ProcessInput(f);
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }

 private:
  // Declared before ui, whose constructor takes *engine_, since members are initialised in order
  // of declaration. The reverse order at destruction would take ui first, hence the reset in the
  // destructor.
  std::unique_ptr<Engine> engine_;

 protected:
  UiSystem ui;
  SceneObject* canvas = nullptr;
};

}  // namespace ridgeline::ui::testing
