/*
 * Follows a ghost from recording to replay: its text form, the recorder that saves it under a key
 * for the world, and the spawner that reads that key on waking and builds the recorded model. The
 * recording world and the replaying world share only the store, so everything the replay knows has
 * passed through the stored text. Text that is missing, broken, too large or out of range has to
 * end with no ghost spawned.
 */
#include "run/ghost.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

TEST(GhostTest, StoredTextHasTheMembersInOrder) {
  Ghost g;
  g.carID = 2;
  // Fractions such as 2.5 and 0.75 are exact in binary, so the expected text needs no rounding.
  g.position = {{1, 2.5f, -3}};
  g.rotation = {{0, 0.5f, 0, 0.75f}};
  EXPECT_EQ(WriteGhost(g),
            R"({"carID":2,"position":[{"x":1,"y":2.5,"z":-3}],"rotation":[{"x":0,"y":0.5,"z":0,"w":0.75}]})");
  Ghost back;
  ASSERT_TRUE(ReadGhost(WriteGhost(g), back, nullptr));
  EXPECT_EQ(WriteGhost(back), WriteGhost(g));
  std::string error;
  // One position with no rotation is refused because the lists differ in length. The missing y and
  // z are not the reason, as a later case leaves out coordinates and still reads.
  EXPECT_FALSE(ReadGhost(R"({"position":[{"x":1}],"rotation":[]})", back, &error));
  EXPECT_FALSE(ReadGhost("{", back, &error));
  // A zero rotation reads as none; the largest reasonable pose still reads.
  ASSERT_TRUE(ReadGhost(R"({"position":[{"x":1e6,"y":-1e6}],"rotation":[{"w":0}]})", back, &error)) << error;
  EXPECT_EQ(back.rotation[0].w, 1.0f);
}

TEST(GhostTest, ARecordedRunReplaysStepForStepWithItsOwnModel) {
  // Declared outside the block so that it outlives both worlds, which hold only a plain pointer to
  // it.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  {
    test::RunWorld world("Moon");
    world.services.store = store.get();
    auto* car = world.engine.CreateObject("Car");
    auto* recorder = car->AddComponent<GhostRecorder>();
    recorder->ID = 2;
    recorder->isRecording = true;
    // The position is set before each step, so the ten recorded poses have x from 0 to 9.
    for (int i = 0; i < 10; ++i) {
      car->SetPosition({float(i), 0, 0});
      world.Step();
    }
    recorder->Save();
    EXPECT_FALSE(recorder->isRecording);
    EXPECT_TRUE(store->HasKey(keys::GhostKey("Moon")));
    EXPECT_FALSE(store->HasKey(keys::GhostKey("Forest")));  // worlds keep separate ghosts
  }
  test::RunWorld world("Moon");
  world.services.store = store.get();
  std::vector<std::string> built;
  world.engine.HoldWake();
  auto* spawnerObject = world.engine.CreateObject("GhostSpawner");
  auto* spawner = spawnerObject->AddComponent<GhostSpawner>();
  // The place in this list is the model number, so the recorder's ID of 2 must run the third
  // builder and no other.
  for (int model = 0; model < 3; ++model)
    spawner->ghostVehicles.push_back([&built, model](SceneObject& root) {
      built.push_back("model " + std::to_string(model));
      (void)root;
    });
  world.engine.ReleaseWake();
  ASSERT_TRUE(spawner->Spawned());
  EXPECT_EQ(built, std::vector<std::string>{"model 2"});
  auto* player = spawner->Spawned()->GetComponent<GhostPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->lastFrame, 10);
  world.Step(4);
  // The first step shows the pose at x = 0, so the fourth shows x = 3.
  EXPECT_FLOAT_EQ(spawner->Spawned()->Position().x, 3.0f);
  world.Step(20);
  EXPECT_FLOAT_EQ(spawner->Spawned()->Position().x, 9.0f);  // stays on the last pose
}

TEST(GhostTest, NoOrBrokenGhostSpawnsNothing) {
  struct Case {
    const char* stored;  // nullptr: no key
  };
  // Brackets that never close: a reader that recursed without a depth limit would run out of stack
  // here.
  const std::string deep(200000, '[');
  const std::string deepObject = R"({"position":)" + std::string(100, '[');
  // Well-formed JSON whose padding alone takes it past kMaxGhostBytes.
  const std::string huge =
      R"({"carID":0,"position":[],"rotation":[],"pad":")" + std::string(kMaxGhostBytes, ' ') + "\"}";
  // The rest include a model number of 7 where only one builder exists, a coordinate of 1e30, and
  // 1e39, which is beyond the largest float.
  const Case cases[] = {{nullptr},
                        {"not json"},
                        {R"({"carID":7,"position":[],"rotation":[]})"},
                        {deep.c_str()},
                        {deepObject.c_str()},
                        {huge.c_str()},
                        {R"({"carID":0,"position":[{"x":1e30}],"rotation":[{}]})"},
                        {R"({"carID":0,"position":[{"x":1}],"rotation":[{"w":1e39}]})"}};
  for (const auto& c : cases) {
    test::RunWorld world;
    // The text has to be in the store before waking is released, because the spawner reads it
    // then.
    if (c.stored) world.store->SetString(keys::GhostKey("Forest"), c.stored);
    world.engine.HoldWake();
    auto* spawner = world.engine.CreateObject("GhostSpawner")->AddComponent<GhostSpawner>();
    spawner->ghostVehicles.push_back([](SceneObject&) {});
    world.engine.ReleaseWake();
    EXPECT_FALSE(spawner->Spawned()) << (c.stored ? std::string(c.stored).substr(0, 80) : "(none)");
  }
}

}  // namespace
}  // namespace ridgeline
