#include "run/fuel_tank.h"

#include <gtest/gtest.h>

#include "run/distance.h"
#include "run/in_game_canvases.h"
#include "run_fixture.h"
#include "vehicle/rovan_input.h"

namespace ridgeline {
namespace {

// A tank with a driver's input and a level controller, but no vehicle: nothing touches the ground, so
// burn follows the input alone (as in the air).
class FuelTankTest : public ::testing::Test {
 protected:
  FuelTankTest() {
    auto& e = world.engine;
    e.HoldWake();
    input = e.CreateObject("Input")->AddComponent<RovanInput>();
    hud = e.CreateObject("Hud")->AddComponent<InGameCanvases>();
    hud->endSkills = e.CreateObject("EndSkills");
    hud->endSkills->SetActive(false);
    body = e.CreateObject("Body");
    counter = body->AddComponent<SimpleDistanceCounter>();
    score = e.CreateObject("Score")->AddComponent<ScoreCounter>();
    tank = e.CreateObject("Tank")->AddComponent<FuelTank>();
    tank->fuel = tank->maxFuel = 10.0f;
    tank->drivingBurn = 2.0f;
    tank->passiveBurn = 0.5f;
    tank->terrainMultiplier = 1.5f;
    tank->gameOverTime = 1.0f;
    e.ReleaseWake();
    world.Step();  // start
  }
  // Runs `seconds` of frames of 0.02 s.
  void Run(float seconds) { world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

  test::RunWorld world;
  RovanInput* input;
  InGameCanvases* hud;
  SceneObject* body;
  SimpleDistanceCounter* counter;
  ScoreCounter* score;
  FuelTank* tank;
};

TEST_F(FuelTankTest, BurnFollowsTheInputsMagnitude) {
  struct Case {
    float motor;
    float perSecond;
  };
  const Case cases[] = {{0.0f, 0.5f}, {1.0f, 2.0f}, {-1.0f, 2.0f}, {0.5f, 1.0f}};
  for (const auto& c : cases) {
    tank->fuel = 10.0f;
    input->motor = c.motor;
    Run(1.0f);
    EXPECT_NEAR(10.0f - tank->fuel, c.perSecond, 1e-3f) << "motor " << c.motor;
    EXPECT_NEAR(tank->consumption, c.perSecond, 1e-4f);
  }
  EXPECT_FLOAT_EQ(tank->maxBurn, 2.0f * 1.5f);
}

TEST_F(FuelTankTest, ADrySpellOpensThePanelOnceThenEndsTheRunWithTheTruncatedDistance) {
  body->SetPosition({123.9f, 0, 0});
  world.Step();
  tank->fuel = 0.01f;
  input->motor = 1.0f;
  world.Step();
  EXPECT_FALSE(tank->HasFuel());
  EXPECT_TRUE(hud->endSkills->ActiveSelf());
  hud->endSkills->SetActive(false);
  Run(0.5f);
  EXPECT_FALSE(hud->endSkills->ActiveSelf());  // opened once per dry spell, not every frame
  EXPECT_FALSE(tank->IsGameOver);
  Run(0.6f);
  EXPECT_TRUE(tank->IsGameOver);
  EXPECT_FALSE(tank->Enabled());
  EXPECT_TRUE(hud->GameOverShown());
  EXPECT_EQ(world.dataManager->data.levels[0].score, 123);
}

TEST_F(FuelTankTest, ARefillDuringTheGracePeriodCancelsTheEnd) {
  tank->fuel = 0.0f;
  Run(0.8f);
  tank->Refuel();
  EXPECT_TRUE(tank->HasFuel());
  EXPECT_FALSE(hud->endSkills->ActiveSelf());
  EXPECT_FLOAT_EQ(tank->fuel, 10.0f);
  Run(0.5f);
  EXPECT_EQ(tank->timer, 0.0f);
  tank->fuel = 0.0f;
  Run(0.5f);  // a new dry spell counts from zero
  EXPECT_FALSE(tank->IsGameOver);
  tank->AddRestOfFuel();
  EXPECT_FLOAT_EQ(tank->fuel, 2.5f);
}

TEST_F(FuelTankTest, NoGracePeriodEndsTheRunInTheFirstDryFrame) {
  tank->gameOverTime = 0.0f;
  tank->fuel = 0.0f;
  world.Step();
  EXPECT_TRUE(tank->IsGameOver);
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

// The HUD's two gauges read the tank: the bar's length is the fill level, the burn needle turns toward
// the current share of the highest burn.
TEST_F(FuelTankTest, TheGaugesFollowTheTank) {
  auto& e = world.engine;
  e.HoldWake();
  SceneObject* bar = e.CreateObject("FuelBar");
  bar->AddComponent<ui::RectTransform>();
  auto* fill = bar->AddComponent<ui::Image>();
  fill->fillMethod = ui::FillMethod::Horizontal;
  auto* gauge = e.CreateObject("FuelGauge")->AddComponent<FuelIndicator>();
  gauge->fuelImage = bar;
  SceneObject* needle = e.CreateObject("BurnNeedle");
  auto* burn = e.CreateObject("BurnGauge")->AddComponent<FuelConsumptionIndicator>();
  burn->pointer = needle;
  burn->speed = 1000.0f;  // snaps to its target each frame
  e.ReleaseWake();
  world.Step();
  struct Case {
    float fuel, motor;
  };
  for (Case c : {Case{10.0f, 0.0f}, Case{6.0f, 1.0f}, Case{2.5f, 0.5f}, Case{0.4f, 1.0f}}) {
    tank->fuel = c.fuel;
    input->motor = c.motor;
    world.Step();
    EXPECT_NEAR(fill->fillAmount, tank->fuel / tank->maxFuel, 1e-5f) << c.fuel;
    const float angle = glm::degrees(glm::angle(needle->LocalRotation()));
    EXPECT_NEAR(angle, 180.0f * tank->consumption / tank->maxBurn, 0.5f) << c.fuel;
  }
  tank->fuel = -1.0f;  // below empty the bar stays empty
  world.Step();
  EXPECT_EQ(fill->fillAmount, 0.0f);
}

}  // namespace
}  // namespace ridgeline
