/*
 * Checks three things met on the road: a rock that hangs until its time is up, an obstacle site
 * that shows one of its child layouts, and a radar arrow that turns to the nearest fuel can. Time
 * passes in frames of 0.02 s, so the rock's delay is checked by counting steps. The obstacle
 * choice depends on the engine's seed, and the radar on which cans exist when it is switched on.
 */
#include "run/hazards.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/physics/physics.h"
#include "run/fuel_radar.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

TEST(FallingRockTest, HangsForExactlySevenSecondsThenGetsItsPush) {
  test::RunWorld world;
  auto& e = world.engine;
  e.HoldWake();
  SceneObject* o = e.CreateObject("Rock");
  auto* body = o->AddComponent<RigidBody>();
  // While kinematic the body ignores forces, which is what keeps the rock hanging until the push.
  body->SetKinematic(true);
  auto* rock = o->AddComponent<FallingRock>();
  rock->force = Vec3(3, 0, 0);
  e.ReleaseWake();
  world.Step(349);  // 6.98 s
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(rock->pushed);
  // 351 frames make 7.02 s, one frame past the mark, which leaves room for rounding in the summed
  // frame times.
  world.Step(2);
  EXPECT_TRUE(rock->pushed);
  EXPECT_FALSE(body->IsKinematic());
}

// An obstacle site shows one layout; which one follows the game's seed, and every one can come up.
TEST(ObstaclePackTest, ShowsOneLayoutChosenByTheSeed) {
  auto chosen = [](uint32_t seed) {
    test::RunWorld world;
    // Seeding comes before the site wakes, so the layout is drawn from this seed. Each call has a
    // new world, and nothing carries over from the last one.
    world.engine.Random().Seed(seed);
    world.engine.HoldWake();
    SceneObject* site = world.engine.CreateObject("ObstaclePack");
    for (int k = 0; k < 3; ++k)
      world.engine.CreateObject("Layout " + std::to_string(k), site)->SetActive(false);
    auto* pack = site->AddComponent<ObstaclePack>();
    world.engine.ReleaseWake();
    world.Step();
    int active = 0;
    for (size_t k = 0; k < 3; ++k) active += site->Child(k)->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(site->Child(static_cast<size_t>(pack->chosen))->ActiveSelf());
    return pack->chosen;
  };
  EXPECT_EQ(chosen(11), chosen(11));
  std::set<int> seen;
  // The forty seeds are fixed, so the result is the same on every run, and three layouts have
  // ample chances to come up.
  for (uint32_t s = 0; s < 40; ++s) seen.insert(chosen(s));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

class FuelRadarTest : public ::testing::Test {
 protected:
  FuelRadarTest() {
    auto& e = world.engine;
    arrow = e.CreateObject("Arrow");
    arrow->SetActive(false);
    radar = e.CreateObject("Radar")->AddComponent<FuelRadar>();
    radar->radarObject = arrow;
    // Kept off during the first frame so that a test can place its cans before the radar gathers
    // them on being enabled.
    radar->SetEnabled(false);
    world.Step();
  }
  SceneObject* Can(Vec3 at) {
    SceneObject* c = world.engine.CreateObject("FuelCan");
    c->SetTag("fuel");
    c->SetPosition(at);
    return c;
  }
  test::RunWorld world;
  SceneObject* arrow;
  FuelRadar* radar;
};

TEST_F(FuelRadarTest, WithNoCanTheArrowShowsAndNeverTurns) {
  radar->SetEnabled(true);
  world.Step(3);
  EXPECT_TRUE(arrow->ActiveSelf());
  EXPECT_EQ(arrow->Rotation(), IdentityQuat());
}

TEST_F(FuelRadarTest, PointsAtTheNearestCanThenTheNextOnceItIsGone) {
  SceneObject* near = Can(Vec3(10, 0, 0));
  Can(Vec3(0, 0, -30));
  Can(Vec3(0, 0, -30));  // as far as the other: the first in the list wins
  radar->SetEnabled(true);
  Can(Vec3(1, 0, 0));  // appeared after the radar came on: not tracked
  // The can at distance 1 would win if the radar searched again each frame; the one at 10 must
  // stay the nearest.
  world.Step();
  EXPECT_EQ(radar->nearestFuel.get(), near);
  EXPECT_NEAR(Forward(arrow->Rotation()).x, 1.0f, 1e-4f);
  world.engine.Destroy(near);
  world.Step(2);
  EXPECT_NEAR(Forward(arrow->Rotation()).z, -1.0f, 1e-4f);
  EXPECT_EQ(radar->nearestFuel->Name(), "FuelCan");
}

}  // namespace
}  // namespace ridgeline
