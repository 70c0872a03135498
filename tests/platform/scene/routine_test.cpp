/*
 * Starts coroutines on a component and steps the engine to see in which frame each wait lets them
 * go on. A routine runs at once up to its first wait, then moves only inside Frame. Its life is
 * tied to the component that started it, so deactivating or destroying the object ends it.
 */
#include "platform/scene/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace ridgeline {
namespace {

struct Host : Component {};

Routine Timeline(std::vector<std::string>* log, const Time* t) {
  log->push_back("begin");
  co_await NextFrame{};
  log->push_back("next frame " + std::to_string(t->frameCount));
  co_await WaitSeconds{0.5f};
  log->push_back("scaled");
  co_await WaitUnscaledSeconds{0.5f};
  log->push_back("unscaled");
  co_await EndOfFrame{};
  log->push_back("end of frame");
}

TEST(RoutineTest, WaitsResumeWhenTheirTimeHasCome) {
  std::vector<std::string> log;
  Engine engine;
  auto* host = engine.CreateObject("h")->AddComponent<Host>();
  auto state = host->StartRoutine(Timeline(&log, &engine.GetTime()));
  EXPECT_EQ(log, std::vector<std::string>{"begin"});  // runs at once up to the first wait
  engine.Frame(0.1f);
  EXPECT_EQ(log.back(), "next frame 1");
  engine.GetTime().timeScale = 0.0f;  // scaled waits stand still while paused
  // One second of real time passes, twice the wait, yet with a time scale of 0 none of it counts.
  for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
  EXPECT_EQ(log.back(), "next frame 1");
  engine.GetTime().timeScale = 1.0f;
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_EQ(log.back(), "scaled");
  engine.GetTime().timeScale = 0.0f;  // unscaled waits run on while paused
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  // Five frames of 0.1 s finish the unscaled wait, and the end-of-frame wait is met within that
  // same last frame.
  EXPECT_EQ(log.back(), "end of frame");
  EXPECT_TRUE(state->done);
}

TEST(RoutineTest, ConditionsAndChildRoutines) {
  bool flag = false;
  std::vector<std::string> log;
  Engine engine;
  auto* host = engine.CreateObject("h")->AddComponent<Host>();
  // The log comes in as a parameter because a coroutine copies its parameters into its frame,
  // whereas lambda captures stay in the lambda object and die with it.
  auto child = [](std::vector<std::string>* l) -> Routine {
    l->push_back("child start");
    co_await NextFrame{};
    l->push_back("child end");
  };
  auto parent = [&](std::vector<std::string>* l) -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    l->push_back("flag");
    co_await child(l);
    l->push_back("parent end");
  };
  host->StartRoutine(parent(&log));
  engine.Frame(0.02f);
  EXPECT_TRUE(log.empty());
  flag = true;
  engine.Frame(0.02f);
  // The child starts in the same frame in which the flag is seen, without a frame lost between.
  EXPECT_EQ(log, (std::vector<std::string>{"flag", "child start"}));
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_EQ(log.back(), "parent end");
}

TEST(RoutineTest, RoutinesEndWithTheirOwner) {
  int ticks = 0;
  Engine engine;
  auto* obj = engine.CreateObject("h");
  auto* host = obj->AddComponent<Host>();
  auto forever = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await NextFrame{};
    }
  };
  host->StartRoutine(forever(&ticks));
  engine.Frame(0.02f);
  obj->SetActive(false);  // deactivating the object stops its routines
  engine.Frame(0.02f);
  int after = ticks;
  // Reactivation does not revive a stopped routine; it has to be started again.
  obj->SetActive(true);
  engine.Frame(0.02f);
  EXPECT_EQ(ticks, after);
  host->StartRoutine(forever(&ticks));
  engine.Destroy(obj);
  engine.Frame(0.02f);
  int final = ticks;
  engine.Frame(0.02f);
  EXPECT_EQ(ticks, final);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
}  // namespace ridgeline
