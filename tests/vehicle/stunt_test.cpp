// The stunts must stay within reach of the game's own vehicles and content: a tuning change that makes
// a kicker too small to flip over, the air control too weak or the tyres too sure to slide fails here.
#include <gtest/gtest.h>

#include <string>

#include "stunt_rig.h"

namespace ridgeline::test {
namespace {

const StuntContent& Content() {
  static const std::unique_ptr<StuntContent> c = [] {
    std::string error;
    auto loaded = LoadStuntContent(RIDGELINE_CONTENT_DIR, &error);
    if (!loaded) {
      ADD_FAILURE() << error;
      std::abort();
    }
    return loaded;
  }();
  return *c;
}

content::WorldDefinition Forest() {
  std::string error;
  auto def = content::LoadWorldDefinition(
      std::filesystem::path(RIDGELINE_CONTENT_DIR) / "worlds" / "forest.json", &error);
  if (!def) {
    ADD_FAILURE() << error;
    std::abort();
  }
  return *def;
}

// The starter over the first world's first kickers, the stick held as a player holds it from take-off.
TEST(Stunts, TheStarterFlipsOverAForestKickerAndLandsOnItsWheels) {
  const content::WorldDefinition forest = Forest();
  struct Case {
    const char* what;
    float direction;
  } cases[] = {{"throttle: front flip", 1.0f}, {"brake: back flip", -1.0f}};
  for (const Case& c : cases) {
    StuntRig rig(Content(), 0, false);
    rig.BuildGround(forest.jumps.heightStartM, forest.jumps.rampLengthM);
    rig.Spawn();
    const JumpFigures f = rig.Jump(c.direction);
    EXPECT_GE(f.turned, 360.0f) << c.what << " in " << f.airTime << " s of air";
    EXPECT_TRUE(f.upright) << c.what;
  }
}

// Without a stick the same kicker throws the vehicle well short of a turn: the flip is the player's.
TEST(Stunts, AKickerAloneDoesNotTurnTheVehicleOver) {
  const content::WorldDefinition forest = Forest();
  StuntRig rig(Content(), 0, false);
  rig.BuildGround(forest.jumps.heightStartM, forest.jumps.rampLengthM);
  rig.Spawn();
  rig.jump->strengthInAir = 0.0f;
  const JumpFigures f = rig.Jump(1.0f);
  EXPECT_GT(f.airTime, Content().run.airControl.delayInAirS);
  EXPECT_LT(f.turned, 120.0f);
  EXPECT_TRUE(f.upright);
}

// Full lock at speed on level dirt slides the starter sideways long enough for the drift to pay,
// without spinning it round.
TEST(Stunts, FullLockAtSpeedHoldsAPayingDrift) {
  const auto& d = Content().run.tricks.drift;
  for (bool flick : {false, true}) {
    StuntRig rig(Content(), 0, false);
    rig.BuildGround();
    rig.Spawn();
    const SlideFigures f = rig.Corner(5.0f, 3.0f, flick);
    EXPECT_GT(f.longestDrift, d.minimumTimeS + d.increaseTimeS) << (flick ? "flick" : "lock");
    EXPECT_FALSE(f.spun) << (flick ? "flick" : "lock");
  }
}

}  // namespace
}  // namespace ridgeline::test
