#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runtime.h"
#include "platform/scene/engine.h"

namespace ridgeline::app {
namespace {

// How many frames of a given length a script's wait lasts before it quits.
long FramesUntilQuit(const char* script, float frameSeconds) {
  std::ostringstream out;
  ScriptRunner runner(out);
  AddCoreCommands(runner);
  std::string error;
  EXPECT_TRUE(runner.Load(script, &error)) << error;
  Engine engine;
  for (long frame = 1; frame < 100000; ++frame)
    if (runner.Tick(engine, frameSeconds) == StepOutcome::Quit) return frame;
  return -1;
}

TEST(ScriptWaitTest, AWaitLastsTheGameTimeTheWorldWasGivenWhateverTheFrameRate) {
  struct Case {
    float frameSeconds;
    long frames;  // the frame that quits: the wait's frames, and the one that starts it
  } cases[] = {
      {1.0f / 60.0f, 601},  // 10 s at 60 frames a second
      {0.1f, 101},          // frames exactly at the engine's limit
      {0.5f, 101},          // a slow machine: each frame gives the world only 0.1 s
      {30.0f, 101},         // a stall (a tab in the background) is one clamped frame, not the whole wait
  };
  for (const Case& c : cases)
    EXPECT_EQ(FramesUntilQuit("wait 10\nquit\n", c.frameSeconds), c.frames) << c.frameSeconds << " s frames";
}

TEST(ScriptWaitTest, ExpectationsGiveLoadsTheirPatienceInGameTimeToo) {
  // A scene that never comes fails after 30 s of game time: at 2 frames a second that is 300 frames.
  std::ostringstream out;
  ScriptRunner runner(out);
  AddCoreCommands(runner);
  ASSERT_TRUE(runner.Load("expect-scene Nowhere\n", nullptr));
  Engine engine;
  long frames = 0;
  StepOutcome r = StepOutcome::Wait;
  while (r == StepOutcome::Wait && frames < 1000) {
    r = runner.Tick(engine, 0.5f);
    ++frames;
  }
  EXPECT_EQ(r, StepOutcome::Fail);
  EXPECT_GE(frames, 300);
  EXPECT_LE(frames, 302);
}

TEST(FrameStatsTest, PerFrameFiguresAndTheWaitOutsideTheFrames) {
  FrameTally t;
  t.frames = 4;
  t.wallSeconds = 0.4;  // 100 ms frames
  t.gameSeconds = 0.4;
  t.physicsSteps = 20;
  t.physicsMs = 40;
  t.renderMs = 120;
  t.otherMs = 8;
  t.presentMs = 32;
  EXPECT_NE(FrameStatsJson(t).find("\"fps\":10.00,"), std::string::npos) << FrameStatsJson(t);
  EXPECT_NE(FrameStatsJson(t).find("\"steps_per_frame\":5.00,\"physics_ms\":10.00,\"update_ms\":2.00,"
                                   "\"draw_ms\":30.00,\"present_ms\":8.00,\"waiting_ms\":50.00,"),
            std::string::npos)
      << FrameStatsJson(t);
  // Work that outlasts the measured frames (clock granularity) never reads as a negative wait; no
  // frames at all divide by nothing.
  t.wallSeconds = 0.1;
  EXPECT_NE(FrameStatsJson(t).find("\"waiting_ms\":0.00,"), std::string::npos) << FrameStatsJson(t);
  EXPECT_NE(FrameStatsJson(FrameTally{}).find("\"frames\":0,\"seconds\":0.00,\"fps\":0.00,"),
            std::string::npos);
}

}  // namespace
}  // namespace ridgeline::app
