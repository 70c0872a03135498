/*
 * Checks what a driver sees of the tyres, the speed needle and the nitro by feeding in hand-made
 * readings and looking at the results. Skid decisions and needle angles are pure functions and run
 * from tables. The tyre and nitro tests build small scenes in an engine, with waking held until
 * the fields are filled in, and then run one frame before the first check. Tyre readings go
 * straight into UpdateWheel, so nothing has to drive. The nitro is timed by counting frames of
 * 0.02 s until it disables itself.
 */
#include <gtest/gtest.h>

#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "run/fuel_tank.h"
#include "vehicle/nitro.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_wheel.h"
#include "vehicle/speed_indicator.h"

namespace ridgeline {
namespace {

TEST(SkidTest, SpinAndSlideAgainstTheDefaultThresholds) {
  struct Case {
    const char* what;
    SkidReading w;
    bool surfaceNeeded, skids;
  };
  // The first two numbers are the spin and the rolling speed, and their gap decides a skid: 0.5
  // against 0 grips, 2 against 0 skids. The third is the sideways speed, which skids by itself at
  // 3 with no gap at all. Floor -1 blocks a skid only when the caller asks for a known surface.
  const Case cases[] = {
      {"spins at 10 while rolling at 5", {10, 5, 0, true, 0}, true, true},
      {"spins at 0.5 standing still", {0.5f, 0, 0, true, 0}, true, false},
      {"spins at 2 standing still", {2, 0, 0, true, 0}, true, true},
      {"rolls freely", {8, 8, 0.2f, true, 0}, true, false},
      {"slides sideways at 3 rolling at 3", {3, 3, 3, true, 0}, true, true},
      {"slides backwards spinning forward", {-6, 3, 0, true, 0}, true, true},
      {"skids in the air", {10, 5, 0, false, 0}, true, false},
      {"skids on an unknown floor", {10, 5, 0, true, -1}, true, false},
      {"skids on an unknown floor, surface not asked", {10, 5, 0, true, -1}, false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Skids(c.w, SkidThresholds{}, c.surfaceNeeded), c.skids) << c.what;
}

// The full effects with two plain wheels: each wheel's trail and sprays by the floor under it.
class TyreEffectsTest : public ::testing::Test {
 protected:
  // Wake is held so that the wheels, the templates and the two widths are in place before the
  // effects start up in the closing frame.
  TyreEffectsTest() {
    engine.HoldWake();
    SceneObject* car = engine.CreateObject("Car");
    for (int i = 0; i < 2; ++i)
      wheels.emplace_back(engine.CreateObject("Wheel", car)->AddComponent<RovanWheel>());
    fx = car->AddComponent<RovanEffects>();
    fx->wheels = wheels;
    fx->smokeTemplate = ParticleSettings{};
    fx->mudTemplate = ParticleSettings{};
    fx->sandSmokeTemplate = ParticleSettings{};
    fx->dustTemplate = ParticleSettings{};
    fx->skidDirt.width = 0.5f;  // tells the dirt and regolith marks from the others
    fx->skidRegolith.width = 0.4f;
    engine.ReleaseWake();
    engine.Frame(0.02f);
  }
  ~TyreEffectsTest() override { engine.UnloadAll(); }
  void Wheel(size_t i, SkidReading w) {
    // The screech starts from 0 on every call, so lastScreech holds what this one reading produced
    // and nothing left over from an earlier one.
    float screech = 0;
    fx->UpdateWheel(i, w, Vec3(0, 0, static_cast<float>(i)), screech);
    lastScreech = screech;
  }
  Engine engine;
  std::vector<Ref<RovanWheel>> wheels;
  RovanEffects* fx;
  float lastScreech = 0;
};

TEST_F(TyreEffectsTest, EachFloorGetsItsMarkAndItsSpray) {
  struct Case {
    int floor;
    bool smoke, mud, dust;
    float width;
  };
  // Sand and snow, floors 2 and 3, expect none of these three sprays, only the plain mark of width
  // 0.3. The sand spray follows another rule and has its own test.
  for (Case c : {Case{0, true, false, false, 0.3f}, Case{1, false, true, false, 0.5f},
                 Case{2, false, false, false, 0.3f}, Case{3, false, false, false, 0.3f},
                 Case{4, false, false, true, 0.4f}}) {
    Wheel(0, {10, 5, 0, true, c.floor});
    ASSERT_TRUE(fx->skidMarkObjects[0]) << c.floor;
    EXPECT_FLOAT_EQ(fx->skidMarkObjects[0]->Settings().width, c.width) << c.floor;
    EXPECT_EQ(fx->smokeObjects[0]->IsPlaying(), c.smoke) << c.floor;
    EXPECT_EQ(fx->mudObjects[0]->IsPlaying(), c.mud) << c.floor;
    EXPECT_EQ(fx->dustObjects[0]->IsPlaying(), c.dust) << c.floor;
    EXPECT_EQ(lastScreech, 1.0f);
    Wheel(0, {5, 5, 0, true, c.floor});  // grips again: the mark is left where it was, the spray stops
    // The slot is emptied when the wheel grips, which makes the next skid start a fresh mark. The
    // spray objects stay in their slots and are only stopped.
    EXPECT_FALSE(fx->skidMarkObjects[0]);
    EXPECT_FALSE(fx->smokeObjects[0]->IsPlaying());
    EXPECT_FALSE(fx->mudObjects[0]->IsPlaying());
    EXPECT_FALSE(fx->dustObjects[0]->IsPlaying());
  }
  EXPECT_EQ(fx->trailsLaid, 5);  // a new mark for every new skid
}

// Spin equals rolling speed in these readings, so there is no skid and the spray depends on speed
// and floor alone: 6 starts it, 4 stops it.
TEST_F(TyreEffectsTest, SandFliesAboveFiveOnSandWhetherSlippingOrNot) {
  Wheel(1, {6, 6, 0, true, 2});
  EXPECT_TRUE(fx->sandSmokeObjects[1]->IsPlaying());
  Wheel(1, {4, 4, 0, true, 2});
  EXPECT_FALSE(fx->sandSmokeObjects[1]->IsPlaying());
  // Starts the spray again, so that the next reading stops it through the change of floor and not
  // through speed.
  Wheel(1, {6, 6, 0, true, 2});
  Wheel(1, {6, 6, 0, true, 1});  // onto dirt
  EXPECT_FALSE(fx->sandSmokeObjects[1]->IsPlaying());
}

TEST_F(TyreEffectsTest, NoMarkNoSprayNoScreechInTheAirOrOnAnUnknownFloor) {
  // Both readings have the gap of 5 that skids on a known floor. Only the lost contact or the
  // floor of -1 holds the effects back.
  for (SkidReading w : {SkidReading{10, 5, 0, false, 0}, SkidReading{10, 5, 0, true, -1}}) {
    Wheel(0, w);
    EXPECT_FALSE(fx->skidMarkObjects[0]);
    EXPECT_FALSE(fx->smokeObjects[0]->IsPlaying());
    EXPECT_FALSE(fx->sandSmokeObjects[0]->IsPlaying());
    EXPECT_EQ(lastScreech, 0.0f);
  }
  EXPECT_EQ(fx->trailsLaid, 0);
}

TEST(SpeedNeedleTest, TwentyDegreesAtRestToMinusTwoHundredAtTopSpeedEitherWay) {
  struct Case {
    float delta, degrees;
  };
  // The needle follows 20 - 220 * |delta|: at 0.5 that is 20 - 110 = -90, and full reverse reads
  // the same as full forward.
  for (Case c : {Case{0, 20}, Case{0.5f, -90}, Case{1, -200}, Case{-1, -200}})
    EXPECT_FLOAT_EQ(SpeedIndicator::NeedleDegrees(c.delta), c.degrees) << c.delta;
}

// The nitro on a tank with no driver input (the tank itself then burns nothing).
class NitroTest : public ::testing::Test {
 protected:
  NitroTest() {
    engine.HoldWake();
    tank = engine.CreateObject("Tank")->AddComponent<FuelTank>();
    nitro = engine.CreateObject("Nitro")->AddComponent<Nitro>();
    nitro->fuelTank = tank;
    nitro->time = 1.0f;
    flame = engine.CreateObject("Flame")->AddComponent<ParticleEmitter>(ParticleSettings{}, false);
    nitro->nitroParticles.emplace_back(flame);
    // Switched off before waking, so the setup frame burns no fuel and does not advance the timer.
    nitro->SetEnabled(false);
    engine.ReleaseWake();
    engine.Frame(0.02f);
  }
  ~NitroTest() override { engine.UnloadAll(); }
  // Runs until the boost switches itself off; returns the frames it ran.
  int RunOut() {
    int frames = 0;
    // The cap turns a boost that never ends into a wrong frame count instead of a hanging test.
    while (nitro->Enabled() && frames < 1000) {
      engine.Frame(0.02f);
      ++frames;
    }
    return frames;
  }
  Engine engine;
  FuelTank* tank;
  Nitro* nitro;
  ParticleEmitter* flame;
};

TEST_F(NitroTest, EndingNearlyDryEmptiesTheTankAndEndingWithFuelLeavesIt) {
  struct Case {
    float fuelAtEnd, after;
  };
  // Fuel set so that this much is left when the time is up; the last frame still burns.
  for (Case c : {Case{0.05f, -0.02f}, Case{2.0f, 1.98f}}) {
    // Enabling does not rewind the timer, so each case has to do it by hand to get a full boost.
    nitro->timer = 0;
    tank->fuel = c.fuelAtEnd + 1.02f;  // 51 frames of 0.02 run before the timer passes 1 s
    nitro->SetEnabled(true);
    EXPECT_TRUE(flame->IsPlaying());
    EXPECT_EQ(RunOut(), 52);
    // Each frame burns 0.02. With 0.05 left at the end the tank is set to 0 and the last burn
    // takes it to -0.02; with 2.0 left only the burn applies, giving 1.98.
    EXPECT_NEAR(tank->fuel, c.after, 1e-3f) << c.fuelAtEnd;
    EXPECT_FALSE(flame->IsPlaying());
  }
}

TEST_F(NitroTest, ItWorksOncePerLevelAndStopsWhenSwitchedOff) {
  // Plenty of fuel keeps the emptying of a nearly dry tank out of this test.
  tank->fuel = 50;
  nitro->SetEnabled(true);
  engine.Frame(0.02f);
  nitro->SetEnabled(false);
  EXPECT_FALSE(flame->IsPlaying());
  nitro->SetEnabled(true);
  RunOut();
  const float fuel = tank->fuel;
  nitro->SetEnabled(true);  // the timer never restarts: one more frame and it is off again
  EXPECT_EQ(RunOut(), 1);
  EXPECT_NEAR(tank->fuel, fuel - 0.02f, 1e-4f);
}

}  // namespace
}  // namespace ridgeline
