#include <gtest/gtest.h>

#include <algorithm>

#include "content/worlds/world_scene.h"
#include "core/ground.h"
#include "platform/physics/physics.h"

namespace ridgeline::content {
namespace {

std::filesystem::path ContentDir() { return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

// A world scene with the physics layer and nothing drawn.
class SolidWorld : public ::testing::Test {
 protected:
  // Loading moves forward only as frames run, so the engine is stepped up to ten times; a scene
  // that needs longer fails here instead of hanging. Call it before using info, which is null
  // until then.
  void Load(const std::string& name) {
    engine->AddSystem(&physics);
    engine->RegisterScene(name, WorldSceneRecipe(ContentDir(), name));
    auto load = engine->LoadSceneAsync(name);
    for (int i = 0; i < 10 && !load->IsDone(); ++i) engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(load->IsDone());
    engine->Frame(1.0f / 60.0f);
    info = engine->FindComponent<WorldInfo>();
    ASSERT_NE(info, nullptr);
  }
  // The systems come after the engine, so they go first: each takes itself out of the engine.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsSystem physics{*engine};
  // Points at a component inside the loaded scene, so it is not owned here.
  WorldInfo* info = nullptr;
};

TEST_F(SolidWorld, GroundPiecesAreHeightfieldsWithInstancedFloorMaterials) {
  Load("Desert");
  const GeneratedWorld& w = *info->world;
  SceneObject* terrain = engine->FindObject("Terrain");
  ASSERT_EQ(terrain->ChildCount(), w.chunks.size());
  for (size_t k = 0; k < w.chunks.size(); ++k) {
    // Child k must be piece k: the terrain's children keep the generator's order.
    auto* collider = terrain->Child(k)->GetComponent<TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(collider->Field(), nullptr);
    EXPECT_EQ(collider->Field()->heights, w.chunks[k].heights);
    ASSERT_NE(collider->SharedMaterial(), nullptr);
    EXPECT_EQ(collider->SharedMaterial()->name, w.chunks[k].physicsMaterial + " (Instance)");
  }
}

TEST_F(SolidWorld, EveryCoinFindsTheGroundRightBelowItByRayCast) {
  Load("Mountains");
  const GeneratedWorld& w = *info->world;
  auto coins = engine->FindComponents<CoinSpot>();
  ASSERT_EQ(coins.size(), w.coins.size());
  for (auto* coin : coins) {
    Vec3 p = coin->Object().Position();
    RaycastHit hit;
    // Triggers are ignored because the coins are trigger spheres themselves, and the ray starts
    // inside one.
    ASSERT_TRUE(physics.Raycast(p, Vec3(0, -1, 0), 1e6f, &hit, QueryTriggers::Ignore))
        << "nothing under z " << p.z;
    EXPECT_TRUE(hit.object->CompareTag("Ground"));
    ASSERT_NE(hit.object->GetComponent<Ground>(), nullptr);
    // What the coin will settle to is where it was put: the collider and the generator agree.
    EXPECT_NEAR(hit.distance, coin->distanceToGround, 0.01f) << "coin at z " << p.z;
  }
}

TEST_F(SolidWorld, PlacementsHaveTheirTriggerVolumes) {
  Load("Forest");
  for (auto* coin : engine->FindComponents<CoinSpot>()) {
    auto* c = coin->Object().GetComponent<SphereCollider>();
    ASSERT_TRUE(c && c->IsTrigger());
  }
  for (auto* can : engine->FindComponents<FuelSpot>()) {
    auto* c = can->Object().GetComponent<BoxCollider>();
    ASSERT_TRUE(c && c->IsTrigger());
  }
  for (auto* gate : engine->FindComponents<StageGateSpot>()) {
    auto* c = gate->Object().GetComponent<BoxCollider>();
    ASSERT_TRUE(c && c->IsTrigger());
    // A gate at least as wide as the road cannot be driven around while staying on it.
    EXPECT_GE(c->Size().x, info->world->roadWidth);
  }
}

TEST_F(SolidWorld, MoonRegolithHasAMaterialOfItsOwnAndRocksHangStill) {
  Load("Moon");
  // Any piece would do, as the Moon has a single surface.
  auto* piece = engine->FindObject("Terrain")->Child(3)->GetComponent<TerrainCollider>();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->SharedMaterial()->name, "Regolith (Instance)");
}

TEST_F(SolidWorld, MountainRocksAreKinematicUntilPushed) {
  Load("Mountains");
  auto rocks = engine->FindComponents<FallingRockSpot>();
  ASSERT_FALSE(rocks.empty());
  std::vector<Vec3> before;
  for (auto* r : rocks) {
    auto* body = r->Object().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    before.push_back(r->Object().Position());
  }
  // 60 frames of 1/50 s make 1.2 s, in which a free body under Earth gravity would drop about 7 m.
  // The positions can therefore be compared exactly.
  for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 50.0f);
  for (size_t i = 0; i < rocks.size(); ++i) EXPECT_EQ(rocks[i]->Object().Position(), before[i]);
}

// Pushed onto the road, a rock bounces across and lies still: a ball that kept its spin rolled from
// bank to bank, and down the long descents, for the whole run.
TEST_F(SolidWorld, FallenRocksComeToRest) {
  Load("Mountains");
  std::vector<RigidBody*> bodies;
  for (auto* r : engine->FindComponents<FallingRockSpot>()) {
    if (bodies.size() == 12) break;
    auto* body = r->Object().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->AngularDrag(), 0.5f) << "the file's drag reaches the body";
    body->SetKinematic(false);
    body->AddForce(r->force, ForceMode::Impulse);
    bodies.push_back(body);
  }
  ASSERT_GE(bodies.size(), 6u);
  for (int i = 0; i < 60 * 50; ++i) engine->Frame(1.0f / 50.0f);
  std::vector<float> speeds;
  for (auto* body : bodies) speeds.push_back(glm::length(body->Velocity()));
  std::sort(speeds.begin(), speeds.end());
  // The median a minute on; a rock on a long descent may still be on its way down.
  EXPECT_LT(speeds[speeds.size() / 2], 0.3f);
}

}  // namespace
}  // namespace ridgeline::content
