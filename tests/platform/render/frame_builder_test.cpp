// The CPU half of a frame on its own, without GL: what is culled, how draws are batched and ordered,
// and the quads built for particles and trails.
#include "platform/render/frame_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ridgeline {
namespace {

using frame::FrameBuilder;

// A camera at the origin looking along +Z and a world to fill; Build() runs the builder over it.
struct FrameFixture : ::testing::Test {
  RenderWorld world;
  CameraParams camera;
  // Preset 2 keeps the full draw distance; the test of the low preset switches to 0 and builds
  // again.
  QualityPreset quality = QualityPresetFor(2);
  FrameBuilder builder;
  FrameStats stats;
  // The meshes are shared by the objects of a test because batches are formed per mesh object: two
  // equal boxes made separately would not be the same mesh.
  std::shared_ptr<Mesh> box = std::make_shared<Mesh>(meshes::Box(Vec3(1.0f)));
  std::shared_ptr<Mesh> ball = std::make_shared<Mesh>(meshes::Sphere(0.5f));

  FrameFixture() { camera.farClip = 200.0f; }
  // Several tests build twice on one fixture and expect the second result alone, so a build has to
  // replace the draws and counts of the one before it.
  void Build(bool shadows = false) { builder.Build(world, camera, 16.0f / 9.0f, quality, stats, shadows); }
  RenderHandle Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vec3 at) {
    return world.AddObject(mesh, material, glm::translate(Mat4(1.0f), at));
  }
  // Each call makes a distinct material, so two results with identical settings still do not share
  // a batch. Creation order matters too, as later materials get larger ids and sort later.
  static std::shared_ptr<Material> Made(const char* shader = "lit", BlendMode blend = BlendMode::Opaque,
                                        int queue = 0) {
    auto m = std::make_shared<Material>(shader);
    m->blend = blend;
    m->renderQueue = queue;
    return m;
  }
};

TEST_F(FrameFixture, ObjectsOutsideTheViewOrTheDrawDistanceAreCulled) {
  struct Case {
    const char* what;
    Vec3 at;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"far to the side", {80, 0, 10}, false},
      {"half inside the left edge", {-5.6f, 0, 5}, true},
      {"beyond the far clip", {0, 0, 215}, false},
      {"just within the far clip", {0, 0, 199}, true},
  };
  auto material = Made();
  for (const Case& c : cases) {
    // The world and the counts are new for each case while the builder is reused, so a draw left
    // over from the previous case would show up in the size check.
    RenderWorld fresh;
    fresh.AddObject(box, material, glm::translate(Mat4(1.0f), c.at));
    FrameStats s;
    builder.Build(fresh, camera, 16.0f / 9.0f, quality, s, false);
    // The single object must land in exactly one of the two counts, and the draw list has to agree
    // with them.
    EXPECT_EQ(s.visibleObjects, c.visible ? 1 : 0) << c.what;
    EXPECT_EQ(s.culledObjects, c.visible ? 0 : 1) << c.what;
    EXPECT_EQ(builder.opaque.size(), c.visible ? 1u : 0u) << c.what;
  }
}

TEST_F(FrameFixture, TheLowPresetDrawsLessFarAndHiddenObjectsAreNeitherDrawnNorCounted) {
  auto material = Made();
  Add(box, material, {0, 0, 150});  // within 200 m, beyond 0.7 of it
  RenderHandle hidden = Add(box, material, {0, 0, 5});
  // This box is 5 m straight ahead, so only the flag can keep it out of the counts.
  world.SetVisible(hidden, false);
  Build();
  EXPECT_EQ(stats.visibleObjects, 1);
  // The world is unchanged; the preset alone shortens the reach to 0.7 * 200 = 140 m, which leaves
  // out the box at 150 m.
  quality = QualityPresetFor(0);
  Build();
  EXPECT_EQ(stats.visibleObjects, 0);
  EXPECT_EQ(stats.culledObjects, 1) << "the hidden object is skipped, not culled";
}

TEST_F(FrameFixture, RunsOfOneMeshAndMaterialBecomeOneInstancedDraw) {
  // The two differ in nothing but identity, which is enough to keep the blue box out of the red
  // batch.
  auto red = Made(), blue = Made();
  for (float z : {10.0f, 12.0f, 14.0f}) Add(box, red, {0, 0, z});
  Add(ball, red, {1, 0, 10});
  Add(box, blue, {-1, 0, 10});
  Build();
  ASSERT_EQ(builder.opaque.size(), 3u);
  size_t instances = 0;
  // Batches are recognised by their pointers rather than by position, so this test does not depend
  // on how they are sorted.
  for (const auto& b : builder.opaque) {
    instances += b.instanceCount;
    if (b.mesh == box.get() && b.material == red.get()) {
      EXPECT_EQ(b.instanceCount, 3u);
      // The batch's instance range holds the three objects' poses.
      std::vector<float> zs;
      // Column 3 of a glm matrix holds the translation, so [3].z is the depth at which the object
      // was placed.
      for (size_t i = 0; i < b.instanceCount; ++i) zs.push_back(builder.instances[b.firstInstance + i][3].z);
      // The order of copies inside a batch is left open, hence the sort before comparing.
      std::sort(zs.begin(), zs.end());
      EXPECT_EQ(zs, (std::vector<float>{10.0f, 12.0f, 14.0f}));
    } else {
      EXPECT_EQ(b.instanceCount, 1u);
    }
    // The index count describes one copy of the mesh and is not multiplied by the instance count.
    EXPECT_EQ(b.indexCount, b.mesh->TriangleCount() * 3);
  }
  EXPECT_EQ(instances, 5u);
  EXPECT_EQ(stats.drawCalls, 3);
  // Triangles are counted per copy: three red boxes and a blue one make four, plus one ball.
  EXPECT_EQ(stats.triangles, static_cast<long>(box->TriangleCount() * 4 + ball->TriangleCount()));
}

// In the first three pairs a weaker field points the other way: the early material has the larger
// shader id, and the next two firsts use the ball, which sorts after the box. Swapping the fields
// of the key would therefore fail here. The queue of -10 also shows that negative queues sort
// below 0.
TEST_F(FrameFixture, SortKeysOrderByQueueThenShaderThenMaterialThenMesh) {
  // The ids are set by hand so that lit sorts before unlit without a renderer to assign them.
  builder.shaderIds = {{"lit", 0}, {"unlit", 1}};
  auto early = Made("unlit", BlendMode::Opaque, -10), lit = Made("lit"), unlit = Made("unlit");
  auto litLater = Made("lit");  // made after `lit`, so its id is larger
  // The pairs hold references only, so the materials above must outlive the table.
  struct Pair {
    const char* what;
    const Material& firstMaterial;
    const Mesh& firstMesh;
    const Material& secondMaterial;
    const Mesh& secondMesh;
  } pairs[] = {
      {"an earlier queue wins over the shader", *early, *box, *lit, *box},
      {"the shader wins over the material", *lit, *ball, *unlit, *box},
      {"the material wins over the mesh", *lit, *ball, *litLater, *box},
      {"the mesh decides last", *lit, *box, *lit, *ball},
  };
  for (const Pair& p : pairs)
    EXPECT_LT(builder.SortKey(p.firstMaterial, p.firstMesh), builder.SortKey(p.secondMaterial, p.secondMesh))
        << p.what;
}

TEST_F(FrameFixture, OpaqueDrawsFollowTheQueueAndTransparentOnesGoFarToNear) {
  builder.shaderIds = {{"lit", 0}, {"unlit", 1}};
  // The queue has to beat both shader and distance: the late box has the smaller shader id and is
  // nearer, yet it is drawn second.
  auto late = Made("lit", BlendMode::Opaque, 20), soon = Made("unlit", BlendMode::Opaque, -5);
  Add(box, late, {0, 0, 5});
  Add(box, soon, {0, 0, 50});
  auto glass = Made("lit", BlendMode::Alpha), glow = Made("lit", BlendMode::Additive);
  Add(box, glass, {0, 0, 8});
  Add(box, glow, {0, 0, 30});
  Add(ball, glass, {0, 0, 20});
  Build();
  ASSERT_EQ(builder.opaque.size(), 2u);
  EXPECT_EQ(builder.opaque[0].material, soon.get());
  EXPECT_EQ(builder.opaque[1].material, late.get());
  ASSERT_EQ(builder.transparent.size(), 3u) << "blended objects are drawn one by one";
  std::vector<float> zs;
  // A blended draw holds one instance, so its first instance gives its depth. Sorted by distance
  // the materials alternate glass, glow, glass, and merging the two glass objects would break that
  // order.
  for (const auto& b : builder.transparent) zs.push_back(builder.instances[b.firstInstance][3].z);
  EXPECT_EQ(zs, (std::vector<float>{30.0f, 20.0f, 8.0f}));
}

TEST_F(FrameFixture, InstanceSetsCullByChunkAndCopyAndSwitchToTheirDistantMesh) {
  auto set = std::make_shared<InstanceSet>();
  set->mesh = box;
  set->lodMesh = ball;
  set->lodDistance = 60.0f;
  set->material = Made();
  // Two copies lie within the switch distance of 60, two lie beyond it and one is behind the
  // camera, giving one draw per mesh with two copies in each.
  for (float z : {10.0f, 20.0f, -30.0f, 100.0f, 110.0f})
    set->transforms.push_back(glm::translate(Mat4(1.0f), Vec3(0, 0, z)));
  // Rebuild follows the loop because it sorts the transforms into chunks. With one copy per chunk,
  // culling a chunk and culling a copy come to the same thing.
  set->Rebuild(1);  // a chunk per copy
  world.AddInstances(set);
  Build();
  ASSERT_EQ(builder.opaque.size(), 2u);
  EXPECT_EQ(builder.opaque[0].mesh, box.get());
  EXPECT_EQ(builder.opaque[0].instanceCount, 2u);
  EXPECT_EQ(builder.opaque[1].mesh, ball.get()) << "copies beyond the switch distance draw the simple mesh";
  EXPECT_EQ(builder.opaque[1].instanceCount, 2u);
  // Copies are counted, not chunks or draws: 4 visible and 1 culled make up the 5 in the set.
  EXPECT_EQ(stats.visibleObjects, 4);
  EXPECT_EQ(stats.culledObjects, 1) << "the copy behind the camera";

  set->cullDistance = 50.0f;  // small decoration stops short
  Build();
  ASSERT_EQ(builder.opaque.size(), 1u);
  EXPECT_EQ(builder.opaque[0].instanceCount, 2u);
  // The copies at 100 and 110 now lie beyond 50 and join the one behind the camera, so no copy is
  // left for the distant mesh.
  EXPECT_EQ(stats.culledObjects, 3);
}

TEST_F(FrameFixture, ShadowCastersIncludeUnseenObjectsNearTheCameraButNotBlendedOnes) {
  auto material = Made();
  Add(box, material, {0, 2, -3});  // just behind the camera: out of view, inside the light's box
  Add(box, material, {0, 0, 10});
  Add(box, Made("lit", BlendMode::Alpha), {0, 0, 6});
  Add(box, material, {0, 0, 180});  // beyond the shadow distance
  Build(/*shadows=*/true);
  // The casters may share one instanced draw, so their copies are added up instead of counting
  // batches.
  size_t casting = 0;
  for (const auto& b : builder.casters) casting += b.instanceCount;
  EXPECT_EQ(casting, 2u);
  // Seen are the boxes at 10, 6 and 180. The one behind the camera casts a shadow without counting
  // as visible, and the one at 180 is visible without casting.
  EXPECT_EQ(stats.visibleObjects, 3);
  // Building without shadows has to clear the casters of the previous build, or stale ones would
  // remain.
  Build(/*shadows=*/false);
  EXPECT_TRUE(builder.casters.empty());
}

// Particles in front of the camera, emitted at `at` and left where they are.
std::shared_ptr<ParticleSystem> Emitter(Vec3 at, int count, std::shared_ptr<Texture> texture = nullptr) {
  ParticleSettings s;
  // With no start speed the particles stay at the emitter, so their depth is known.
  s.startSpeed = {0.0f, 0.0f};
  // The limit is well above the largest count used here, 50, so it never cuts an emission short.
  s.maxParticles = 1000;
  auto ps = std::make_shared<ParticleSystem>(s);
  ps->texture = std::move(texture);
  // The pose is set before emitting so that the particles start at `at`.
  ps->SetPose(at, IdentityQuat());
  ps->Emit(count);
  // A step of zero length neither moves nor ages the particles.
  ps->Simulate(0.0f);
  return ps;
}

TEST_F(FrameFixture, ParticlesBecomeQuadsThatShareADrawWhileTheirTextureIsTheSame) {
  auto dot = std::make_shared<Texture>(1, 1, std::vector<uint32_t>{0xffffffffu});
  world.AddParticles(Emitter({0, 0, 30}, 10));
  world.AddParticles(Emitter({0, 0, 20}, 6));
  world.AddParticles(Emitter({0, 0, 10}, 4, dot));
  world.AddParticles(Emitter({0, 0, -20}, 50));  // behind: not drawn
  Build();
  // A quad takes four vertices, and 10 + 6 + 4 particles are in view.
  EXPECT_EQ(builder.billboards.size(), 20u * 4);
  EXPECT_EQ(stats.particles, 20);
  ASSERT_EQ(builder.billboardDraws.size(), 2u);
  EXPECT_EQ(builder.billboardDraws[0].texture, nullptr);
  // Far to near the emitters stand at 30, 20 and 10, so the two untextured ones are neighbours and
  // merge into 10 + 6 = 16 quads.
  EXPECT_EQ(builder.billboardDraws[0].quadCount, 16u) << "the two untextured emitters, far one first";
  EXPECT_EQ(builder.billboardDraws[1].texture, dot.get());
  EXPECT_EQ(builder.billboardDraws[1].firstQuad, 16u);
  EXPECT_EQ(builder.billboards[0].look.shape, frame::kSoftSpot);
  EXPECT_EQ(builder.billboards[16 * 4].look.shape, frame::kTextured);
  // Each quad is centred on its particle.
  Vec3 centre = (builder.billboards[0].position + builder.billboards[2].position) * 0.5f;
  // Corners 0 and 2 are diagonal, so their midpoint is the centre of the quad, here at the depth
  // of the farthest emitter.
  EXPECT_NEAR(centre.z, 30.0f, 1e-3f);

  quality.particleBudget = 0.5f;
  Build();
  // The budget applies to each emitter: 10, 6 and 4 become 5, 3 and 2.
  EXPECT_EQ(stats.particles, 5 + 3 + 2) << "every other particle at half the budget";
}

TEST_F(FrameFixture, ATrailOfNPointsIsNMinusOneQuadsFadingFromTheNewest) {
  TrailSettings s;
  s.time = 0.0f;  // kept for ever: colours span the oldest to the newest point
  s.width = 0.5f;
  s.startColor = Color(1, 0, 0, 1);
  s.endColor = Color(0, 0, 1, 1);
  s.minVertexDistance = 0.01f;
  auto trail = std::make_shared<TrailRibbon>(s);
  // The points are 1 m apart, far above the minimum distance of 0.01, so all four are kept, from z
  // = 10 at time 0 to z = 13 at time 3.
  for (int i = 0; i < 4; ++i) trail->Follow(Vec3(0, 0, 10.0f + i), i);
  world.AddTrail(trail);
  auto lone = std::make_shared<TrailRibbon>(s);
  lone->Follow(Vec3(0, 0, 5), 0);
  world.AddTrail(lone);  // one point draws nothing
  Build();
  // Four points give three quads, and the lone point adds none.
  ASSERT_EQ(builder.billboards.size(), 3u * 4);
  ASSERT_EQ(builder.billboardDraws.size(), 1u);
  const auto& v = builder.billboards;
  EXPECT_EQ(v[0].look.shape, frame::kRibbon);
  EXPECT_EQ(v[0].color, s.endColor.ToRgba8()) << "the oldest point";
  // In a quad, corners 0 and 3 lie at the older point, 1 and 2 at the newer. The last vertex is
  // corner 3 of the newest quad, so it belongs to the second newest point, one third of the way
  // from start colour to end colour.
  EXPECT_EQ(v.back().color, LerpColor(s.startColor, s.endColor, 1.0f / 3.0f).ToRgba8());
  // Vertex 9 is corner 1 of the third quad, 2 * 4 + 1, at the newest point.
  EXPECT_EQ(v[9].color, s.startColor.ToRgba8()) << "the newest point";
  EXPECT_NEAR(glm::length(v[0].position - v[3].position), s.width, 1e-4f) << "a quad is the trail's width";
  // The first segment is 1 m long and the trail 0.5 wide, so the texture coordinate reaches 1 /
  // 0.5 = 2 at its end.
  EXPECT_NEAR(v[1].uv.x, 2.0f, 1e-4f) << "the texture runs a width per width of length";
}

}  // namespace
}  // namespace ridgeline
