/*
 * Loads shipped worlds through a null renderer and checks what a player would be shown: terrain
 * streamed around the viewer, fog and draw distance per quality level, the Earth over the Moon,
 * and coin materials. Load adds the physics and render systems, registers the scene recipe, runs
 * frames until the load is done and leaves the world's data in info, which the tests compare with
 * the live components. Whatever should shape the build, such as a quality level or hooks, has to
 * be set before Load or passed to it. Decoration models are checked on their own, without an
 * engine.
 */
#include "content/worlds/world_presentation.h"

#include <gtest/gtest.h>

#include <set>

#include "content/worlds/world_scene.h"
#include "core/ground.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace ridgeline::content {
namespace {

std::filesystem::path ContentDir() { return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

// A world scene without a window: the null renderer keeps the same components and bookkeeping.
class PresentedWorld : public ::testing::Test {
 protected:
  // Returns void because the fatal ASSERT macros need that. The scene is built over several
  // frames, so the loop allows up to ten and the assertion after it catches a load that never
  // finishes.
  void Load(const std::string& name, const WorldSceneHooks& hooks = {}) {
    engine->AddSystem(&physics);
    engine->AddSystem(&render);
    engine->RegisterScene(name, WorldSceneRecipe(ContentDir(), name, hooks));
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
  RenderSystem render{*engine, nullptr};
  WorldInfo* info = nullptr;
};

TEST_F(PresentedWorld, StreamingKeepsTheDrawnTerrainAndMeshesFlatAlongTheRoad) {
  Load("Forest");
  const GeneratedWorld& w = *info->world;
  auto* streamer = engine->FindComponent<TerrainStreamer>();
  ASSERT_NE(streamer, nullptr);
  auto drawn = [&] {
    size_t n = 0;
    for (auto* r : streamer->ground) n += r->Enabled() ? 1 : 0;
    return n;
  };
  const float farClip = 300.0f;
  struct Figures {
    size_t drawn, meshes, triangles;
  };
  // Approaches from up to 1500 behind in steps of 32, then streams once at the exact point, since
  // the steps usually stop short: for 4000 they run from 2500 to 3972.
  auto at = [&](float distance) {
    Vec3 p = w.RoadAt(distance).center;
    // Drive up to the point so pieces left behind are let go, as they would be on a run.
    for (float d = std::max(0.0f, distance - 1500.0f); d <= distance; d += 32.0f)
      streamer->Stream(w.RoadAt(d).center, farClip);
    streamer->Stream(p, farClip);
    // The pieces around the viewer are drawn and the far ones are not.
    for (size_t k = 0; k < w.chunks.size(); ++k) {
      const TerrainChunk& c = w.chunks[k];
      // Near means overlapping the stretch from 20 behind to 60 ahead. Far means starting more
      // than 310 ahead or ending more than 200 behind. Pieces in between may be on or off, so they
      // are not checked.
      bool near = c.origin.z <= p.z + 60 && c.origin.z + c.SizeZ() >= p.z - 20;
      bool far = c.origin.z > p.z + farClip + 10 || c.origin.z + c.SizeZ() < p.z - 200;
      if (near || far) {
        EXPECT_EQ(streamer->ground[k]->Enabled(), near) << "piece " << k << " at " << distance;
      }
      // Decoration comes and goes with the ground it stands on.
      for (auto* d : streamer->decorations[k])
        EXPECT_EQ(d->Enabled(), streamer->ground[k]->Enabled()) << "piece " << k;
    }
    return Figures{drawn(), streamer->MeshesHeld(), streamer->TrianglesDrawn()};
  };
  Figures start = at(100.0f);
  size_t minDrawn = SIZE_MAX, maxDrawn = 0, minTris = SIZE_MAX, maxTris = 0;
  for (float km = 1; km <= 5; km += 0.5f) {
    Figures f = at(km * 1000.0f);
    EXPECT_EQ(f.meshes, 2 * f.drawn) << "a ground and a road mesh per drawn piece, nothing else held";
    minDrawn = std::min(minDrawn, f.drawn);
    maxDrawn = std::max(maxDrawn, f.drawn);
    minTris = std::min(minTris, f.triangles);
    maxTris = std::max(maxTris, f.triangles);
  }
  // Cost must stay level along the nine stops from 1000 to 5000: the drawn count may differ by one
  // piece, and the highest triangle count stays under one and a half times the lowest.
  EXPECT_LE(maxDrawn - minDrawn, 1u);
  EXPECT_LE(maxDrawn, start.drawn + 1);
  EXPECT_LT(maxTris, minTris * 1.5);
  EXPECT_LT(maxDrawn, w.chunks.size() / 8);

  // Near pieces are drawn in full detail, far ones coarser.
  at(4000.0f);
  Vec3 p = w.RoadAt(4000.0f).center;
  size_t nearK = 0, farK = 0;
  for (size_t k = 0; k < w.chunks.size(); ++k) {
    // The start is inclusive and the end exclusive, so a point on a seam belongs to the piece that
    // begins there. An index stays 0 if nothing matches.
    if (w.chunks[k].origin.z <= p.z && w.chunks[k].origin.z + w.chunks[k].SizeZ() > p.z) nearK = k;
    if (w.chunks[k].origin.z > p.z + 200 && w.chunks[k].origin.z < p.z + 264) farK = k;
  }
  ASSERT_TRUE(streamer->ground[nearK]->Enabled() && streamer->ground[farK]->Enabled());
  EXPECT_GT(streamer->ground[nearK]->GetMesh()->TriangleCount(),
            8 * streamer->ground[farK]->GetMesh()->TriangleCount());
}

TEST_F(PresentedWorld, LookFollowsTheWorldAndTheQualityLevel) {
  // Set before loading, so the first checks show that the build itself picks up level 0. The later
  // switch to level 2 needs one frame before the fog and far plane follow.
  render.SetQuality(0);
  Load("Mountains");
  const LookDef& look = info->world->look.def;
  Environment& env = render.Settings();
  EXPECT_FLOAT_EQ(env.fogStart, look.fogByQuality[0].startM);
  EXPECT_FLOAT_EQ(env.fogEnd, look.fogByQuality[0].endM);
  EXPECT_FLOAT_EQ(render.MainCamera()->farClipPlane, look.drawDistanceByQuality[0]);
  EXPECT_FLOAT_EQ(env.skyTop.b, look.skyTop.b);
  render.SetQuality(2);
  engine->Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(env.fogEnd, look.fogByQuality[2].endM);
  EXPECT_FLOAT_EQ(render.MainCamera()->farClipPlane, look.drawDistanceByQuality[2]);
  EXPECT_EQ(engine->FindObject("Earth"), nullptr);
  // The camera starts behind the spawn, looking down the road.
  SceneObject& cam = render.MainCamera()->Object();
  // For a unit forward vector, a dot product above 0.9 means within about 26 degrees of +z, the
  // way the road runs.
  EXPECT_GT(glm::dot(cam.Forward(), Vec3(0, 0, 1)), 0.9f);
  EXPECT_LT(cam.Position().z, info->world->spawn.position.z);
}

TEST_F(PresentedWorld, MoonHasNoFogAndTheEarthInItsSky) {
  Load("Moon");
  EXPECT_FALSE(render.Settings().fog);
  SceneObject* earth = engine->FindObject("Earth");
  ASSERT_NE(earth, nullptr);
  Vec3 cam = render.MainCamera()->Object().Position();
  Vec3 toEarth = earth->Position() - cam;
  EXPECT_GT(toEarth.y, 0.0f);
  // Beyond the far plane the Earth would be clipped, so its distance has to stay below it.
  EXPECT_LT(glm::length(toEarth), render.MainCamera()->farClipPlane);
}

TEST_F(PresentedWorld, CoinsShowTheLookOfTheirValueAndHooksSeeThem) {
  int hooked = 0;
  WorldSceneHooks hooks;
  hooks.coin = [&](SceneObject& o, const CoinPlacement&) {
    // Adds 1 only if the renderer is already on the coin when the hook runs, so the total equals
    // the coin count only when no coin reached its hook without one.
    hooked += o.GetComponent<MeshRenderer>() != nullptr;
  };
  Load("Desert", hooks);
  auto* looks = engine->FindObject("Coins")->GetComponent<CoinLooks>();
  ASSERT_NE(looks, nullptr);
  ASSERT_EQ(looks->materials.size(), 4u);
  auto coins = engine->FindComponents<CoinSpot>();
  EXPECT_EQ(hooked, static_cast<int>(coins.size()));
  // Holds distinct material pointers, so its size is the number of different looks in use, not the
  // number of coins.
  std::set<Material*> used;
  for (auto* c : coins) {
    auto* r = c->Object().GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->SharedMaterial(), looks->ForValue(c->value));
    used.insert(r->SharedMaterial().get());
  }
  EXPECT_EQ(used.size(), 3u);  // 10, 50 and 100 lie on the road; 500 only comes from the coin changer
}

TEST(DecorationModels, EveryKindHasAModelStandingOnTheGround) {
  for (const char* kind : {"pine", "broadleaf", "cactus", "mesa", "rock", "boulder"}) {
    MeshData m = DecorationModel(kind, RgbColor{0.3f, 0.6f, 0.3f});
    ASSERT_GT(m.TriangleCount(), 10u) << kind;
    Bounds b = m.ComputeBounds();
    EXPECT_LT(b.min.y, 0.3f) << kind;
    EXPECT_GT(b.max.y, 0.5f) << kind;
  }
}

}  // namespace
}  // namespace ridgeline::content
