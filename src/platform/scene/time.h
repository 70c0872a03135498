#pragma once

namespace ridgeline {

// The game's clock, owned by the engine and advanced once per frame.
struct Time {
  float timeScale = 1.0f;          // 0 pauses the world: no physics steps, scaled waits stand still
  float deltaTime = 0.0f;          // scaled frame time (inside a physics step: the fixed step)
  float unscaledDeltaTime = 0.0f;  // frame time regardless of the scale
  float fixedDeltaTime = 0.02f;    // the physics step
  float maximumDeltaTime = 0.1f;   // longer frames are clamped so the world never jumps
  int maxStepsPerFrame = 8;        // catch-up limit after a slow frame
  double time = 0.0;               // scaled seconds since start
  double unscaledTime = 0.0;       // real seconds since start
  double fixedTime = 0.0;          // time of the latest physics step
  long frameCount = 0;
  long fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace ridgeline
