/*
 * Checks that a generated world turns into scene objects whose names, tags, order and data match
 * the GeneratedWorld they came from. The tests register a recipe, load it by name through the
 * engine and compare the components found with the lists in WorldInfo. Further tests cover when
 * hooks run relative to waking, and what happens if a world file cannot be read: the reason is
 * logged, no terrain appears and the flow returns to the menu. That last path needs a
 * SceneManagement object in place before the load.
 */
#include "content/worlds/world_scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/worlds/shipped_worlds.h"
#include "core/ground.h"
#include "core/keep_alive.h"
#include "core/scene_management.h"
#include "platform/base/log.h"
#include "run/distance.h"
#include "support/temp_dir.h"

namespace ridgeline::content {
namespace {

std::filesystem::path ContentDir() { return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

class WorldScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // A scene that builds nothing. The return to the menu ends in it, so it has to be registered
    // before a world fails to load.
    engine.RegisterScene("Empty", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
  }
  // The instance is static and would otherwise carry over from one test to the next.
  void TearDown() override { SceneManagement::instance = nullptr; }
  // Loads a world the way the scene flow does and runs until it is there.
  bool Load(const std::string& name) {
    auto load = engine.LoadSceneAsync(name);
    // Ten frames are the limit. A load still running after that makes Load return false, which the
    // callers assert on.
    for (int i = 0; i < 10 && !load->IsDone(); ++i) engine.Frame(1.0f / 60.0f);
    return load->IsDone();
  }
  Engine engine;
};

TEST_F(WorldScene, PlacementsBecomeObjectsWithTheirNamesTagsAndData) {
  RegisterWorldScenes(engine, ContentDir());
  for (const char* name : {"Forest", "Desert", "Mountains", "Moon"}) EXPECT_TRUE(engine.HasScene(name));
  ASSERT_TRUE(Load("Mountains"));
  SceneObject* root = engine.FindObject("MountainsWorld");
  ASSERT_NE(root, nullptr);
  auto* info = root->GetComponent<WorldInfo>();
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->world, nullptr);
  const GeneratedWorld& w = *info->world;
  EXPECT_FLOAT_EQ(info->gravity, -9.81f);

  SceneObject* terrain = root->FindChild("Terrain");
  ASSERT_EQ(terrain->ChildCount(), w.chunks.size());
  // Piece k must stand for chunk k: the child order is compared as well as the contents.
  for (size_t k = 0; k < w.chunks.size(); ++k) {
    SceneObject* piece = terrain->Child(k);
    EXPECT_TRUE(piece->CompareTag("Ground"));
    ASSERT_NE(piece->GetComponent<Ground>(), nullptr);
    EXPECT_EQ(piece->GetComponent<Ground>()->type, w.chunks[k].groundType);
    EXPECT_EQ(piece->Position(), w.chunks[k].origin);
  }

  // The distance counter walks the checkpoints as children of one parent, in road order.
  auto markers = engine.FindComponents<Checkpoint>();
  ASSERT_EQ(markers.size(), w.checkpoints.size());
  SceneObject* chain = markers.front()->Object().Parent();
  ASSERT_EQ(chain->ChildCount(), w.checkpoints.size());
  for (size_t i = 1; i < chain->ChildCount(); ++i)
    ASSERT_GT(chain->Child(i)->Position().z, chain->Child(i - 1)->Position().z);

  auto coins = engine.FindComponents<CoinSpot>();
  ASSERT_EQ(coins.size(), w.coins.size());
  // Compared index by index, so the search must return coins in the order in which the world lists
  // them.
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_TRUE(coins[i]->Object().CompareTag("coin"));
    EXPECT_EQ(coins[i]->value, w.coins[i].value);
    EXPECT_EQ(coins[i]->distanceToGround, w.coins[i].distanceToGround);
  }
  auto cans = engine.FindComponents<FuelSpot>();
  ASSERT_EQ(cans.size(), w.fuelCans.size());
  for (auto* c : cans) EXPECT_TRUE(c->Object().CompareTag("fuel"));

  auto gates = engine.FindComponents<StageGateSpot>();
  ASSERT_EQ(gates.size(), w.stageGates.size());
  for (size_t i = 0; i < gates.size(); ++i) {
    EXPECT_TRUE(gates[i]->Object().CompareTag("stage"));
    // Gate ids count from 1: the gate at index 0 has id 1 and the name "Stage 1".
    EXPECT_EQ(gates[i]->id, static_cast<int>(i) + 1);
    EXPECT_EQ(gates[i]->Object().Name(), "Stage " + std::to_string(i + 1));
  }

  // Every layout of an obstacle site starts hidden: the obstacle group picks one when it starts.
  auto packs = engine.FindComponents<ObstacleSpot>();
  ASSERT_EQ(packs.size(), w.obstacleGroups.size());
  for (auto* p : packs) {
    ASSERT_GE(p->Object().ChildCount(), 2u);
    for (auto& layout : p->Object().Children()) EXPECT_FALSE(layout->ActiveSelf());
  }
  EXPECT_EQ(engine.FindComponents<ObstaclePieceSpot>().size(), 0u) << "inactive pieces are not found";
  // Passing true includes inactive objects. The same search without it finds none, because the
  // layouts holding the pieces are switched off.
  EXPECT_GT(engine.FindComponents<ObstaclePieceSpot>(true).size(), packs.size());

  EXPECT_EQ(engine.FindComponents<FallingRockSpot>().size(), w.rocks.size());
  SceneObject* spawn = engine.FindObject("SpawnPoint");
  SceneObject* ghost = engine.FindObject("GhostStart");
  ASSERT_TRUE(spawn && ghost);
  EXPECT_EQ(spawn->Position(), w.spawn.position);
  EXPECT_EQ(ghost->Position(), w.spawn.position);
}

TEST_F(WorldScene, HooksAttachComponentsBeforeTheyWake) {
  struct Woken : Component {
    int valueAtAwake = -1;
    int32_t value = 0;
    // Records what value held at waking. For a coin worth 50 this must be 50; if AddComponent woke
    // the component at once, it would still be 0, as the hook assigns the value afterwards.
    void Awake() override { valueAtAwake = value; }
  };
  WorldSceneHooks hooks;
  int worldCalls = 0;
  hooks.coin = [](SceneObject& o, const CoinPlacement& c) { o.AddComponent<Woken>()->value = c.value; };
  // Runs once per load, at a point where the root already has its SpawnPoint child.
  hooks.world = [&](Engine&, SceneObject& root, const GeneratedWorld&) {
    ++worldCalls;
    EXPECT_NE(root.FindChild("SpawnPoint"), nullptr);
  };
  engine.RegisterScene("Forest", WorldSceneRecipe(ContentDir(), "Forest", hooks));
  ASSERT_TRUE(Load("Forest"));
  EXPECT_EQ(worldCalls, 1);
  auto woken = engine.FindComponents<Woken>();
  ASSERT_FALSE(woken.empty());
  for (auto* w : woken) EXPECT_EQ(w->valueAtAwake, w->value);
}

TEST_F(WorldScene, BrokenWorldFileLogsWhyAndGoesBackToTheMenu) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "worlds");
  std::filesystem::copy_file(ShippedContentDir() / "worlds" / "index.json",
                             dir.path() / "worlds" / "index.json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // recipe reads it. It is valid JSON with a name but no seed, which is the field the log must
  // name.
  std::ofstream(dir.path() / "worlds" / "forest.json") << "{ \"name\": \"Forest\" }";
  auto* flow = engine.CreateObject("SceneManagement");
  // The flow object has to outlive the scene changes, because its instance is read again once
  // "Empty" is active.
  flow->AddComponent<KeepAlive>();
  flow->AddComponent<SceneManagement>();
  engine.RegisterScene("Forest", WorldSceneRecipe(dir.path(), "Forest"));
  log::ClearRecent();

  // Even a broken world completes its load. The change to "Empty" follows in later frames, hence
  // the second bounded loop below.
  ASSERT_TRUE(Load("Forest"));
  std::string logged = log::RecentText();
  EXPECT_NE(logged.find("forest.json: field seed: missing"), std::string::npos) << logged;
  EXPECT_EQ(engine.FindObject("Terrain"), nullptr);
  for (int i = 0; i < 10 && engine.ActiveSceneName() != "Empty"; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.ActiveSceneName(), "Empty");
  EXPECT_TRUE(SceneManagement::instance->isMenu);
}

}  // namespace
}  // namespace ridgeline::content
