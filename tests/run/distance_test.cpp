/*
 * Checks how far a run counts and what a finished run stores. The checkpoint tests lay out a
 * chain, then create the vehicle, and after that each move is followed by one frame before the
 * distance is read. The simple counter needs no chain and adds up the horizontal path. The score
 * tests compare a counted distance with the saved best and look at the store to see whether the
 * ghost and the save data were written.
 */
#include "run/distance.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "run/ghost.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

class CheckpointTest : public ::testing::Test {
 protected:
  // Checkpoints along +x at the given (x, y) points.
  void Chain(std::initializer_list<Vec2> points) {
    auto* parent = world.engine.CreateObject("Checkpoints");
    int i = 0;
    for (Vec2 p : points) {
      // The names cp0, cp1 and so on follow the order of the points, so a test can look up one
      // checkpoint by its place in the chain.
      auto* c = world.engine.CreateObject("cp" + std::to_string(i++), parent);
      c->SetPosition({p.x, p.y, 0});
      c->AddComponent<Checkpoint>();
    }
  }
  // Call it after Chain, since a counter that finds no checkpoints is disabled. It also sets
  // vehicle, which DriveTo uses without a null check.
  CheckpointDistanceCounter* Counter() {
    vehicle = world.engine.CreateObject("Vehicle");
    auto* c = vehicle->AddComponent<CheckpointDistanceCounter>();
    world.Step();
    return c;
  }
  // Height comes last because few tests need it: DriveTo(31, 0, 40) is x 31, z 0, y 40. The chain
  // lies at z 0, so z is the distance beside the road.
  void DriveTo(float x, float z = 0, float y = 0) {
    vehicle->SetPosition({x, y, z});
    world.Step();
  }
  test::RunWorld world;
  SceneObject* vehicle = nullptr;
};

TEST_F(CheckpointTest, OnlyProgressAlongTheRoadCounts) {
  Chain({{0, 0}, {20, 0}, {40, 0}, {60, 0}});
  auto* c = Counter();
  DriveTo(-30);
  EXPECT_FLOAT_EQ(c->Distance(), 0.0f);  // backwards from the start adds nothing
  DriveTo(10, 7);                        // beside the road: only the progress along it
  EXPECT_FLOAT_EQ(c->Distance(), 10.0f);
  DriveTo(5);
  EXPECT_FLOAT_EQ(c->Distance(), 10.0f);  // never decreases
  DriveTo(55);                            // a long jump passes two checkpoints in one frame
  EXPECT_FALSE(world.engine.FindObject("cp1")->ActiveSelf());
  EXPECT_FALSE(world.engine.FindObject("cp0")->ActiveSelf());
  EXPECT_FLOAT_EQ(c->Distance(), 55.0f);
  DriveTo(500);
  EXPECT_FLOAT_EQ(c->Distance(), 60.0f);  // capped at the chain's length
}

TEST_F(CheckpointTest, APassedSlopeCountsItsFullLengthFromTheNextFrame) {
  // The first leg runs 30 along and 40 up, so its straight length is 50 and cannot be mistaken for
  // the horizontal 30.
  Chain({{0, 0}, {30, 40}, {60, 40}});
  auto* c = Counter();
  DriveTo(31, 0, 40);
  EXPECT_FLOAT_EQ(c->Distance(), 31.0f);  // the frame it is passed: horizontal length
  world.Step();
  EXPECT_FLOAT_EQ(c->Distance(), 51.0f);  // then its straight 3D length (50) plus the 1 m beyond
}

TEST_F(CheckpointTest, AWorldWithoutCheckpointsDisablesTheCounter) {
  auto* c = Counter();
  EXPECT_FALSE(c->Enabled());
  DriveTo(100);
  EXPECT_EQ(c->Distance(), 0.0f);
}

TEST(SimpleDistanceTest, CountsHorizontalPathInAnyDirection) {
  test::RunWorld world;
  auto* body = world.engine.CreateObject("Body");
  auto* c = body->AddComponent<SimpleDistanceCounter>();
  world.Step();
  body->SetPosition({-30, 50, 0});  // backwards and up: only the 30 m count
  world.Step();
  // The fall of 50 adds nothing and the 40 along z does: 30 + 40 = 70. The straight line from the
  // start would be only 50.
  body->SetPosition({-30, 0, 40});
  world.Step();
  EXPECT_FLOAT_EQ(c->Distance(), 70.0f);
}

class ScoreTest : public ::testing::Test {
 protected:
  // Recording is switched on before the three frames, so the recorder has frames to work with when
  // a test calls Count.
  ScoreTest() {
    auto* v = world.engine.CreateObject("Vehicle");
    recorder = v->AddComponent<GhostRecorder>();
    recorder->isRecording = true;
    score = world.engine.CreateObject("Score")->AddComponent<ScoreCounter>();
    world.Step(3);
  }
  int Best() const { return world.dataManager->data.levels[0].score; }
  test::RunWorld world;
  GhostRecorder* recorder;
  ScoreCounter* score;
};

TEST_F(ScoreTest, TheFirstRunStoresAGhostWithoutARecord) {
  // A score of 0 does not beat the initial best of 0, yet a ghost is stored because the world has
  // none.
  score->Count(0);
  EXPECT_EQ(Best(), 0);
  EXPECT_TRUE(world.store->HasKey(keys::GhostKey("Forest")));
  EXPECT_FALSE(world.store->HasKey(keys::DATA));  // nothing else saved
}

TEST_F(ScoreTest, ABetterRunIsSavedWithItsGhostAnEqualOneIsNot) {
  world.dataManager->data.levels[0].score = 120;
  // The marker text is not a real ghost, so rewriting the key shows up as a changed string.
  world.store->SetString(keys::GhostKey("Forest"), "old");
  score->Count(120);
  EXPECT_EQ(Best(), 120);
  EXPECT_EQ(world.store->GetString(keys::GhostKey("Forest")), "old");
  EXPECT_FALSE(world.store->HasKey(keys::DATA));
  score->Count(121);
  EXPECT_EQ(Best(), 121);
  EXPECT_NE(world.store->GetString(keys::GhostKey("Forest")), "old");
  EXPECT_NE(world.store->GetString(keys::DATA).find("\"score\":121"), std::string::npos);
}

}  // namespace
}  // namespace ridgeline
