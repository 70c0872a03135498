#include "run/tricks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "run/in_game_canvases.h"
#include "run/stunt_text.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

// The detectors with a level HUD and its stunt label, fed readings by hand.
class TricksTest : public ::testing::Test {
 protected:
  TricksTest() {
    auto& e = world.engine;
    e.HoldWake();
    hud = e.CreateObject("Hud")->AddComponent<InGameCanvases>();
    auto label = [&](const char* name) {
      auto* o = e.CreateObject(name);
      o->AddComponent<ui::RectTransform>();
      return o->AddComponent<ui::Text>();
    };
    auto* stunt = e.CreateObject("Stunt")->AddComponent<StuntText>();
    stunt->titleText = label("Title");
    stunt->valueText = label("Value");
    hud->stuntText = stunt;
    overCanvas = e.CreateObject("GameOver")->AddComponent<ui::Canvas>();
    overCanvas->SetEnabled(false);
    hud->gameOverPanel = overCanvas;
    SceneObject* o = e.CreateObject("Stunts");
    flip = o->AddComponent<FlipTrick>();
    flip->moneyIncreaseValues = {10, 20, 40};
    roll = o->AddComponent<BarrelRollTrick>();
    roll->moneyIncreaseValues = {5};
    drift = o->AddComponent<DriftTrick>();
    drift->moneyIncreaseMultiplier = 2;
    drift->minimumForwardSpeed = 5;
    drift->minimumLateralSpeed = 3;
    drift->minimumTime = 1.0f;
    drift->increaseTime = 0.5f;
    air = o->AddComponent<InAirTrick>();
    air->moneyIncreaseValues = {1, 2};
    air->minimumTime = 1.0f;
    air->increaseTime = 0.5f;
    e.ReleaseWake();
    world.Step();  // start; the detectors have no vehicle, so only Step moves them
  }
  int32_t Wallet() const { return world.dataManager->data.player.Money(); }
  std::string Shown() const {
    return hud->stuntText->titleText->GetText() + " " + hud->stuntText->valueText->GetText();
  }
  // Turns the body through `degrees` about its lateral axis in the air, 10 degrees a frame, spinning
  // `spin`. The pitch angle folds back at the verticals: 0, 90, 0, -90, 0 over a full turn.
  void Pitch(float degrees, float spin = 1.0f) {
    for (float d = 0; d < degrees; d += 10.0f) {
      turn = std::fmod(turn + 10.0f, 360.0f);
      pitch = turn <= 90.0f ? turn : turn <= 270.0f ? 180.0f - turn : turn - 360.0f;
      TrickReading r;
      r.inAir = true;
      r.grounded = false;
      r.pitch = pitch;
      r.pitchSpin = spin;
      flip->Step(r, 0.02f);
    }
  }
  void Land() {
    TrickReading r;
    r.pitch = pitch;
    flip->Step(r, 0.02f);
  }
  test::RunWorld world;
  InGameCanvases* hud;
  ui::Canvas* overCanvas;
  FlipTrick* flip;
  BarrelRollTrick* roll;
  DriftTrick* drift;
  InAirTrick* air;
  float turn = 0.0f, pitch = 0.0f;
};

TEST(AwardTableTest, TheLastEntryRepeats) {
  const std::vector<int32_t> table = {10, 20, 40};
  struct Case {
    int32_t k, award;
  };
  for (Case c : {Case{0, 10}, Case{1, 20}, Case{2, 40}, Case{3, 40}, Case{50, 40}})
    EXPECT_EQ(AwardAt(table, c.k), c.award) << c.k;
  EXPECT_EQ(AwardAt({}, 0), 0);
}

TEST_F(TricksTest, FlipsInOneJumpClimbTheTableAndShowTheRunningSum) {
  Land();
  const int32_t before = Wallet();
  const char* shown[] = {"Front Flip + 10", "Front Flip + 30", "Front Flip + 70", "Front Flip + 110"};
  for (int i = 0; i < 4; ++i) {
    Pitch(360.0f);
    EXPECT_EQ(Shown(), shown[i]) << "flip " << i + 1;
  }
  EXPECT_EQ(Wallet() - before, 110);
  EXPECT_EQ(hud->stuntsMoney, 110);
  EXPECT_EQ(flip->frontFlips, 4);
}

TEST_F(TricksTest, LandingRestartsTheFlipTableAndTheSpinNamesTheFlip) {
  Land();
  Pitch(360.0f);
  Pitch(200.0f);  // most of a second flip, then a landing throws it away
  Land();
  Pitch(360.0f, -0.5f);
  EXPECT_EQ(Shown(), "Back Flip + 10");
  EXPECT_EQ(hud->stuntsMoney, 20);
  EXPECT_EQ(flip->backFlips, 1);
  // Zero spin counts as a front flip.
  Land();
  Pitch(360.0f, 0.0f);
  EXPECT_EQ(Shown(), "Front Flip + 10");
}

TEST_F(TricksTest, ARollPastFortyAndBackToLevelPaysOncePerPass) {
  auto step = [&](float r, bool inAir) {
    TrickReading t;
    t.inAir = inAir;
    t.roll = r;
    roll->Step(t, 0.02f);
  };
  const float turn[] = {0, 30, 45, 90, 179, -90, -45, -5, 20, 50, 9};
  for (float r : turn) step(r, true);
  EXPECT_EQ(roll->rolls, 2);  // level again at -5 and at 9
  EXPECT_EQ(hud->stuntsMoney, 10);
  step(60, true);
  step(60, false);  // landed on its side: the pass does not count
  step(0, true);
  EXPECT_EQ(roll->rolls, 2);
}

TEST_F(TricksTest, ADriftPaysFirstAfterItsMinimumAndGrowsWithItsAge) {
  TrickReading r;
  r.forwardSpeed = 10;
  r.lateralSpeed = -4;
  float t = 0;
  std::vector<std::pair<float, int32_t>> paid;
  int32_t last = 0;
  while (t < 2.6f) {
    drift->Step(r, 0.02f);
    t += 0.02f;
    if (hud->stuntsMoney != last) {
      paid.push_back({t, hud->stuntsMoney - last});
      last = hud->stuntsMoney;
    }
  }
  ASSERT_EQ(paid.size(), 3u);
  EXPECT_NEAR(paid[0].first, 1.5f, 0.03f);  // 1 s to count as a drift, then 0.5 s
  EXPECT_NEAR(paid[0].second, 12, 1);       // |1.5 s x -4 m/s x 2|, truncated
  EXPECT_NEAR(paid[1].first, 2.0f, 0.05f);
  EXPECT_NEAR(paid[1].second, 16, 1);  // older: worth more
  EXPECT_GT(paid[2].second, paid[1].second);
  EXPECT_EQ(drift->drifts, 1);
}

TEST_F(TricksTest, NoDriftBelowTheSpeedsInASpinOrInTheAir) {
  struct Case {
    float forward, lateral;
    bool grounded;
  };
  drift->maximumLateralSpeed = 8;  // faster sideways is a spin or a slide down a bank
  for (Case c : {Case{4.9f, 6, true}, Case{-4.9f, 6, true}, Case{10, 2.9f, true}, Case{10, 6, false},
                 Case{10, 8.1f, true}, Case{10, -9.5f, true}}) {
    TrickReading r;
    r.forwardSpeed = c.forward;
    r.lateralSpeed = c.lateral;
    r.grounded = c.grounded;
    for (int i = 0; i < 300; ++i) drift->Step(r, 0.02f);
    EXPECT_EQ(hud->stuntsMoney, 0) << c.forward << " " << c.lateral;
  }
}

// A drift that breaks into a spin ends there: the spin pays nothing and a drift caught after it
// starts its count again.
TEST_F(TricksTest, ASpinEndsTheDriftUnpaid) {
  drift->maximumLateralSpeed = 8;
  auto slide = [&](float lateral, float seconds) {
    TrickReading r;
    r.forwardSpeed = 10;
    r.lateralSpeed = lateral;
    for (float t = 0; t < seconds; t += 0.02f) drift->Step(r, 0.02f);
    return hud->stuntsMoney;
  };
  const int32_t drifted = slide(4, 1.6f);
  EXPECT_GT(drifted, 0);
  EXPECT_EQ(slide(9, 3.0f), drifted);
  EXPECT_EQ(slide(4, 1.4f), drifted);  // a new drift: not yet past its minimum and first wait
  EXPECT_GT(slide(4, 0.2f), drifted);
  EXPECT_EQ(drift->drifts, 2);
}

TEST_F(TricksTest, AirTimePaysEveryHalfSecondAfterASecondAndStopsAtGameOver) {
  TrickReading up;
  up.inAir = true;
  up.grounded = false;
  for (int i = 0; i < 72; ++i) air->Step(up, 0.02f);  // 1.44 s
  EXPECT_EQ(hud->stuntsMoney, 0);
  for (int i = 0; i < 8; ++i) air->Step(up, 0.02f);  // 1.6 s
  EXPECT_EQ(hud->stuntsMoney, 1);
  for (int i = 0; i < 25; ++i) air->Step(up, 0.02f);
  EXPECT_EQ(hud->stuntsMoney, 3);
  overCanvas->SetEnabled(true);
  for (int i = 0; i < 200; ++i) air->Step(up, 0.02f);
  EXPECT_EQ(hud->stuntsMoney, 3);
  EXPECT_EQ(air->jumps, 1);
}

TEST_F(TricksTest, TheEnglishNamesGiveWayToTheLocalizedOnes) {
  EXPECT_EQ(flip->trickTextFront, "Front Flip");
  world.localization.AddTable("en", {{"frontFlip", "Salto!"}, {"rollTrick", "Rolle!"}, {"inAir", "Luft!"}});
  world.localization.Pump();
  EXPECT_EQ(flip->trickTextFront, "Salto!");
  EXPECT_EQ(roll->trickText, "Rolle!");
  EXPECT_EQ(air->trickText, "Luft!");
  EXPECT_EQ(drift->trickText, "drift");  // a key no table has answers with itself
}

}  // namespace
}  // namespace ridgeline
