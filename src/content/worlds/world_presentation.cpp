/*
 * Gives an assembled world its looks and keeps them up to date as the camera moves. PresentWorld
 * runs once: it adds disabled terrain renderers without meshes, sorts decorations by terrain
 * piece, then adds the props, sun, camera and atmosphere. From then on two components work in
 * LateUpdate: TerrainStreamer builds, swaps and drops meshes by distance, and WorldAtmosphere
 * follows the quality level and moves the Earth. They meet in the camera's far clip plane, which
 * the atmosphere sets and the streamer uses as its view limit.
 */
#include "content/worlds/world_presentation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/worlds/terrain_mesh.h"
#include "content/worlds/world_scene.h"
#include "platform/base/transform.h"

namespace ridgeline::content {

namespace {

Color ToColor(const RgbColor& c) { return {c.r, c.g, c.b, 1.0f}; }

// Copies the generated arrays into render vertices. Normals and colours are read by position
// index, so they must be at least as long as positions; the vertex order is kept, which lets the
// indices be copied unchanged.
MeshData ToMeshData(const TerrainMeshData& t) {
  MeshData m;
  m.vertices.resize(t.positions.size());
  for (size_t i = 0; i < t.positions.size(); ++i) {
    m.vertices[i].position = t.positions[i];
    m.vertices[i].normal = t.normals[i];
    m.vertices[i].color = ToColor(t.colors[i]).ToRgba8();
    // Texture coordinates come from x and z alone, so they advance by 1 every 4 units and ignore
    // the slope.
    m.vertices[i].uv = Vec2(t.positions[i].x, t.positions[i].z) * 0.25f;
  }
  m.indices = t.indices;
  return m;
}

// Scales first, then rotates, then moves, so the offset t is neither scaled nor turned. A point at
// x = 1 with scale 2 and an offset of 3 ends at x = 5.
Mat4 Trs(const Vec3& t, const Quat& r = IdentityQuat(), const Vec3& s = Vec3(1.0f)) {
  return glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), s);
}

// Multiplies the colour but leaves alpha at 1: a factor of 0.85 darkens, and 1.12 turns a channel
// of 0.5 into 0.56.
Color Shade(const RgbColor& c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

std::shared_ptr<Material> LitMaterial(const std::string& name) {
  auto m = std::make_shared<Material>("lit", name);
  m->SetMainColor(Color(1, 1, 1));
  return m;
}

// Shared models and materials of one world's props.
struct Props {
  std::shared_ptr<Material> lit = LitMaterial("WorldProps");
  std::shared_ptr<Mesh> coin;
  std::shared_ptr<Mesh> fuelCan, gatePost, gateBanner, rock;
  std::map<std::string, std::shared_ptr<Mesh>> pieces;

  // Builds each model once for the whole world. The renderers share these pointers, so the meshes
  // outlive this object, which is local to AddProps.
  explicit Props(const PropLooks& c) {
    // White, so each value's material gives the colour; a darker rim.
    MeshData m = meshes::Cylinder(0.45f, 0.1f, 12, Color(0.82f, 0.82f, 0.82f));
    // The inner disc is 0.02 thicker than the rim, so it stands out by 0.01 on both sides and the
    // two faces never share a plane.
    m.Append(meshes::Cylinder(0.32f, 0.12f, 12, Color(1, 1, 1)));
    // Standing up, its face toward the oncoming driver.
    coin = std::make_shared<Mesh>(Transformed(m, Trs(Vec3(0), AngleAxisDegrees(90, Vec3(1, 0, 0)))), "Coin");
    MeshData can = meshes::RoundedBox(Vec3(0.5f, 0.65f, 0.32f), 0.06f, 2, ToColor(c.fuelCan.body));
    can.Append(meshes::Cylinder(0.07f, 0.14f, 10, ToColor(c.fuelCan.cap)), Trs(Vec3(0.14f, 0.38f, 0.0f)));
    can.Append(meshes::Box(Vec3(0.3f, 0.06f, 0.34f), ToColor(c.fuelCan.handle)),
               Trs(Vec3(-0.06f, 0.34f, 0.0f)));
    fuelCan = std::make_shared<Mesh>(can.Faceted(), "FuelCan");
    gatePost =
        std::make_shared<Mesh>(meshes::Cylinder(0.18f, 5.0f, 10, ToColor(c.stageGate.posts)), "GatePost");
    // One unit wide on purpose: each gate stretches it along x to its own width.
    MeshData banner = meshes::Box(Vec3(1.0f, 0.9f, 0.12f), ToColor(c.stageGate.banner));
    banner.Append(meshes::Box(Vec3(1.0f, 0.12f, 0.14f), ToColor(c.stageGate.stripe)),
                  Trs(Vec3(0, -0.45f, 0)));
    gateBanner = std::make_shared<Mesh>(banner, "GateBanner");
    rock =
        std::make_shared<Mesh>(meshes::Sphere(1.0f, 5, 7, ToColor(c.fallingRock)).Faceted(), "FallingRock");
    // The cylinder stands along y; a quarter turn about z lays the log along x, the axis its
    // capsule collider has to follow.
    pieces["log"] = std::make_shared<Mesh>(Transformed(meshes::Cylinder(0.5f, 1.0f, 10, ToColor(c.log)),
                                                       Trs(Vec3(0), AngleAxisDegrees(90, Vec3(0, 0, 1))))
                                               .Faceted(),
                                           "Log");
    MeshData crate = meshes::Box(Vec3(1.0f), ToColor(c.crate.body));
    // The bands are 0.02 wider than the crate, which leaves them 0.01 proud of every side they
    // wrap.
    crate.Append(meshes::Box(Vec3(1.02f, 0.12f, 1.02f), ToColor(c.crate.bands)), Trs(Vec3(0, 0.35f, 0)));
    crate.Append(meshes::Box(Vec3(1.02f, 0.12f, 1.02f), ToColor(c.crate.bands)), Trs(Vec3(0, -0.35f, 0)));
    pieces["crate"] = std::make_shared<Mesh>(crate, "Crate");
    MeshData barrel = meshes::Cylinder(0.5f, 1.0f, 14, ToColor(c.barrel.body));
    barrel.Append(meshes::Cylinder(0.52f, 0.08f, 14, ToColor(c.barrel.bands)), Trs(Vec3(0, 0.3f, 0)));
    barrel.Append(meshes::Cylinder(0.52f, 0.08f, 14, ToColor(c.barrel.bands)), Trs(Vec3(0, -0.3f, 0)));
    pieces["barrel"] = std::make_shared<Mesh>(barrel, "Barrel");
    pieces["rock"] = std::make_shared<Mesh>(meshes::Sphere(0.5f, 4, 6, ToColor(c.rock)).Faceted(), "Rock");
  }

  static MeshData Transformed(const MeshData& m, const Mat4& t) {
    MeshData out;
    out.Append(m, t);
    return out;
  }
};

void AddTerrain(SceneObject& root, const std::shared_ptr<const GeneratedWorld>& world) {
  SceneObject* terrain = root.FindChild("Terrain");
  Engine& engine = root.GetEngine();
  // The streamer's lists are filled in chunk order, one entry per chunk, because Stream uses a
  // single index for the chunk, its ground, its road and its decorations.
  auto* streamer = terrain->AddComponent<TerrainStreamer>();
  streamer->world = world;
  streamer->material = LitMaterial("Terrain");
  for (size_t k = 0; k < world->chunks.size(); ++k) {
    SceneObject* piece = terrain->Child(k);
    auto* ground = piece->AddComponent<MeshRenderer>(nullptr, streamer->material);
    // Starts without a mesh and disabled; Stream supplies the mesh and enables the renderer when
    // the piece first comes into view.
    ground->SetEnabled(false);
    streamer->ground.push_back(ground);
    // The ribbon hangs under its piece rather than under Terrain, so it shares the piece's origin
    // and does not shift the child positions that stand for chunk numbers.
    SceneObject* ribbon = engine.CreateObject("Road", piece);
    ribbon->SetLocalPosition(Vec3(0.0f));
    auto* road = ribbon->AddComponent<MeshRenderer>(nullptr, streamer->material);
    road->SetEnabled(false);
    streamer->road.push_back(road);
  }
}

// One instanced set per kind and terrain piece, so decoration streams with the ground it stands on.
void AddDecorations(SceneObject& root, const GeneratedWorld& world) {
  Engine& engine = root.GetEngine();
  SceneObject* parent = engine.CreateObject("Decorations", &root);
  // AddTerrain must have run already, since it is what puts the streamer on the Terrain object.
  auto* streamer = root.FindChild("Terrain")->GetComponent<TerrainStreamer>();
  streamer->decorations.assign(world.chunks.size(), {});
  auto material = LitMaterial("Decoration");
  // The sorting below takes the chunks to be equally long and laid end to end along z from the
  // first one, and needs at least one chunk.
  const float pieceLength = world.chunks.front().SizeZ();
  const float firstZ = world.chunks.front().origin.z;
  for (const auto& set : world.decorations) {
    auto mesh = std::make_shared<Mesh>(DecorationModel(set.kind, set.color), set.kind);
    std::vector<std::vector<Mat4>> perPiece(world.chunks.size());
    for (const auto& d : set.instances) {
      // Finds the piece a decoration stands on from its z. With pieces 40 long starting at 0, z =
      // 95 gives 2.375 and so piece 2. The clamp gives anything beyond either end of the road to
      // the nearest piece.
      int k = std::clamp(static_cast<int>((d.position.z - firstZ) / pieceLength), 0,
                         static_cast<int>(world.chunks.size()) - 1);
      perPiece[k].push_back(Trs(d.position, glm::angleAxis(d.yaw, Vec3(0, 1, 0)), Vec3(d.scale)));
    }
    for (size_t k = 0; k < perPiece.size(); ++k) {
      // Pieces without this kind get no object, so a piece's list holds only the sets it really
      // has.
      if (perPiece[k].empty()) continue;
      SceneObject* o = engine.CreateObject("Decoration " + set.kind, parent);
      auto* r = o->AddComponent<InstancedMeshRenderer>();
      r->mesh = mesh;
      r->material = material;
      r->localTransforms = std::move(perPiece[k]);
      r->Refresh();
      // Hidden until the streamer shows the piece, at which point ground, road and decorations are
      // enabled together.
      r->SetEnabled(false);
      streamer->decorations[k].push_back(r);
    }
  }
}

}  // namespace

// Fills two parallel lists, so index i is the same step in both. Coins of one step share a
// material, and the ladder must come lowest first for ForValue to work.
CoinLooks::CoinLooks(const std::vector<CoinStep>& ladder) {
  // Coins glow in their own colour whatever the light, so they read from afar.
  for (const CoinStep& step : ladder) {
    auto m = std::make_shared<Material>("unlit", "Coin");
    m->SetMainColor(Color(step.color.r, step.color.g, step.color.b));
    values.push_back(step.value);
    materials.push_back(m);
  }
}

const std::shared_ptr<Material>& CoinLooks::ForValue(int32_t value) const {
  // The function returns a reference, so the empty result has to be an object that outlives the
  // call.
  static const std::shared_ptr<Material> kNone;
  if (materials.empty()) return kNone;
  // Climbs while the next step is still within the value. With steps 1, 5 and 25, a value of 7
  // moves to 5 and stops before 25; a value of 0 never leaves the first step.
  size_t i = 0;
  while (i + 1 < values.size() && values[i + 1] <= value) ++i;
  return materials[i];
}

namespace {

void AddProps(SceneObject& root, const GeneratedWorld& world) {
  Engine& engine = root.GetEngine();
  Props props(world.props);
  SceneObject* coins = root.FindChild("Coins");
  // Added before the coins are dressed, because each coin asks it for the material of its value.
  auto* looks = coins->AddComponent<CoinLooks>(world.coinLadder);
  for (auto* coin : coins->GetComponentsInChildren<CoinSpot>())
    coin->Object().AddComponent<MeshRenderer>(props.coin, looks->ForValue(coin->value));
  for (auto* can : root.FindChild("FuelCans")->GetComponentsInChildren<FuelSpot>()) {
    SceneObject& o = can->Object();
    o.AddComponent<MeshRenderer>(props.fuelCan, props.lit);
  }
  for (auto* gate : root.FindChild("Stages")->GetComponentsInChildren<StageGateSpot>()) {
    SceneObject& o = gate->Object();
    float half = gate->widthM * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
      SceneObject* post = engine.CreateObject("Post", &o);
      // The post is 5 tall and centred on its origin, so a height of 2.5 puts its foot on the
      // gate's base. A gate 12 wide gets posts at x = -6 and 6.
      post->SetLocalPosition(Vec3(side * half, 2.5f, 0.0f));
      post->AddComponent<MeshRenderer>(props.gatePost, props.lit);
    }
    SceneObject* banner = engine.CreateObject("Banner", &o);
    banner->SetLocalPosition(Vec3(0.0f, 4.6f, 0.0f));
    banner->SetLocalScale(Vec3(gate->widthM, 1.0f, 1.0f));
    banner->AddComponent<MeshRenderer>(props.gateBanner, props.lit);
  }
  for (auto* piece : root.FindChild("Obstacles")->GetComponentsInChildren<ObstaclePieceSpot>(true)) {
    // A kind needs an entry in Props::pieces, as at() throws for a missing key. Inactive pieces
    // are included because the layouts start switched off.
    piece->Object().AddComponent<MeshRenderer>(props.pieces.at(piece->kind), props.lit);
  }
  for (auto* rock : root.FindChild("Rocks")->GetComponentsInChildren<FallingRockSpot>()) {
    SceneObject& o = rock->Object();
    SceneObject* model = engine.CreateObject("Model", &o);
    // The scale goes on a child so that the rock object itself stays unscaled; its collider is
    // already given the true radius and would otherwise be scaled a second time.
    model->SetLocalScale(Vec3(rock->radius));
    model->AddComponent<MeshRenderer>(props.rock, props.lit);
  }
  (void)world;
}

void AddSkyCameraAndSun(SceneObject& root, const GeneratedWorld& world) {
  Engine& engine = root.GetEngine();
  SceneObject* sun = engine.CreateObject("Sun", &root);
  // Turns the object's +z axis onto the sun direction. The direction is normalised first because
  // glm::rotation expects unit vectors.
  sun->SetRotation(glm::rotation(Vec3(0, 0, 1), glm::normalize(world.look.sunDirection)));
  auto* light = sun->AddComponent<Light>();
  light->color = ToColor(world.look.def.sunColor);
  light->intensity = world.look.def.sunIntensity;

  // Looks down the road from behind the spawn until the vehicle's chase camera takes it over.
  SceneObject* cam = engine.CreateObject("Main Camera", &root);
  cam->SetTag("MainCamera");
  Vec3 forward = Forward(world.spawn.rotation);
  // For a spawn at the origin facing +z, the eye is at (0, 3.2, -9) and the target at (0, 0.5,
  // 14): a drop of 2.7 over 23, or a view tilted down by about 7 degrees.
  Vec3 eye = world.spawn.position - forward * 9.0f + Vec3(0, 3.2f, 0);
  Vec3 target = world.spawn.position + forward * 14.0f + Vec3(0, 0.5f, 0);
  cam->SetPositionAndRotation(eye, glm::quatLookAtLH(glm::normalize(target - eye), Vec3(0, 1, 0)));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  // The far clip plane is left to WorldAtmosphere::Apply, which takes it from the quality level.
  camera->nearClipPlane = 0.3f;

  auto* atmosphere = root.AddComponent<WorldAtmosphere>();
  atmosphere->look = world.look;
  if (world.look.def.earth.visible) {
    SceneObject* earth = engine.CreateObject("Earth", &root);
    MeshData globe = meshes::Sphere(1.0f, 16, 24, ToColor(world.look.def.earth.color));
    // Cloud bands and land so it reads as the Earth, not a blue ball.
    for (auto& v : globe.vertices) {
      // The inner sine bends the bands along x so they don't run as straight rings around the
      // globe.
      float band = std::sin(v.position.y * 9.0f + std::sin(v.position.x * 5.0f) * 1.5f);
      float land = std::sin(v.position.x * 4.0f + v.position.z * 3.0f) * std::cos(v.position.y * 3.0f);
      Color c = ToColor(world.look.def.earth.color);
      if (land > 0.45f) c = Color::Hex(0x5a8a4a);
      // Tested after the land, so clouds cover it where both thresholds are passed.
      if (band > 0.75f) c = Color(0.95f, 0.96f, 0.98f);
      v.color = c.ToRgba8();
    }
    auto material = std::make_shared<Material>("unlit", "Earth");
    earth->AddComponent<MeshRenderer>(std::make_shared<Mesh>(globe, "Earth"), material);
    // No position or size is set here: WorldAtmosphere::LateUpdate works out both from the camera.
    atmosphere->earth = earth;
  }
}

}  // namespace

// Assembles a model from simple solids standing on y = 0, with shades of the one given colour to
// tell the parts apart. Kinds without a branch of their own end as a rock.
MeshData DecorationModel(const std::string& kind, const RgbColor& color) {
  const Color c = ToColor(color);
  MeshData m;
  if (kind == "pine") {
    m.Append(meshes::Cylinder(0.18f, 1.6f, 6, Color::Hex(0x5a3d27)), Trs(Vec3(0, 0.8f, 0)));
    // Three cones, each narrower, higher and lighter than the last, make up the crown.
    m.Append(meshes::Cone(1.6f, 2.6f, 7, Shade(color, 0.85f)), Trs(Vec3(0, 1.2f, 0)));
    m.Append(meshes::Cone(1.25f, 2.3f, 7, c), Trs(Vec3(0, 2.4f, 0)));
    m.Append(meshes::Cone(0.85f, 1.9f, 7, Shade(color, 1.12f)), Trs(Vec3(0, 3.5f, 0)));
    return m.Faceted();
  }
  if (kind == "broadleaf") {
    m.Append(meshes::Cylinder(0.22f, 2.2f, 6, Color::Hex(0x6a4a30)), Trs(Vec3(0, 1.1f, 0)));
    // Squashed to 0.85, the crown reaches down to 3.0 - 1.275 = 1.725, so the trunk, which ends at
    // 2.2, runs into it without a gap.
    m.Append(meshes::Sphere(1.5f, 4, 6, c), Trs(Vec3(0, 3.0f, 0), IdentityQuat(), Vec3(1.0f, 0.85f, 1.0f)));
    m.Append(meshes::Sphere(1.0f, 4, 6, Shade(color, 1.15f)), Trs(Vec3(0.7f, 3.6f, 0.3f)));
    return m.Faceted();
  }
  if (kind == "cactus") {
    m.Append(meshes::Capsule(0.32f, 3.0f, 3, 8, c), Trs(Vec3(0, 1.5f, 0)));
    m.Append(meshes::Capsule(0.22f, 1.3f, 3, 8, Shade(color, 0.9f)), Trs(Vec3(0.6f, 1.9f, 0)));
    // A capsule laid on its side joins the trunk to the upright arm; the other arm is built the
    // same way.
    m.Append(meshes::Capsule(0.2f, 0.7f, 3, 8, Shade(color, 0.9f)),
             Trs(Vec3(0.38f, 1.45f, 0), AngleAxisDegrees(90, Vec3(0, 0, 1))));
    m.Append(meshes::Capsule(0.2f, 1.0f, 3, 8, Shade(color, 1.05f)), Trs(Vec3(-0.55f, 2.3f, 0)));
    m.Append(meshes::Capsule(0.18f, 0.6f, 3, 8, Shade(color, 1.05f)),
             Trs(Vec3(-0.35f, 1.95f, 0), AngleAxisDegrees(90, Vec3(0, 0, 1))));
    return m.Faceted();
  }
  if (kind == "mesa") {
    m.Append(meshes::Cylinder(9.0f, 10.0f, 9, c), Trs(Vec3(0, 5.0f, 0)));
    // The lower block ends at y = 10 and this one spans 10 to 16, shifted and turned a little so
    // the two outlines differ.
    m.Append(meshes::Cylinder(7.0f, 6.0f, 8, Shade(color, 1.1f)),
             Trs(Vec3(1.0f, 13.0f, 0.5f), AngleAxisDegrees(20, Vec3(0, 1, 0))));
    m.Append(meshes::Cylinder(7.2f, 0.8f, 8, Shade(color, 0.8f)),
             Trs(Vec3(1.0f, 16.2f, 0.5f), AngleAxisDegrees(20, Vec3(0, 1, 0))));
    m.Append(meshes::Cylinder(9.2f, 0.7f, 9, Shade(color, 0.78f)), Trs(Vec3(0, 7.0f, 0)));
    return m.Faceted();
  }
  // Rocks and boulders: lumpy, flattened spheres.
  MeshData rock = meshes::Sphere(kind == "boulder" ? 1.0f : 0.6f, 4, 6, c);
  for (auto& v : rock.vertices) {
    // The factor stays between 0.45 and 1.15. It depends on position alone, so vertices that share
    // a point move together and the surface doesn't split.
    float k =
        0.8f + 0.35f * std::sin(v.position.x * 7.1f + v.position.z * 4.3f) * std::cos(v.position.y * 5.7f);
    v.position *= k;
  }
  // The flattened stone sits partly in the ground. At its lowest point x and z are 0, so the
  // factor is 0.8 and a plain rock reaches 0.25 - 0.6 * 0.8 * 0.7, about -0.09.
  m.Append(rock, Trs(Vec3(0, 0.25f, 0), IdentityQuat(), Vec3(1.2f, 0.7f, 1.0f)));
  return m.Faceted();
}

void TerrainStreamer::LateUpdate() {
  auto* render = GetEngine().FindSystem<RenderSystem>();
  // Nothing is drawn while the renderer is suspended: the pieces are built when it resumes.
  Camera* cam = render && !render->Suspended() ? render->MainCamera() : nullptr;
  if (!cam) return;
  Stream(cam->Object().Position(), cam->farClipPlane);
}

// Decides for each piece whether it is shown and at which level. Renderers are touched only when
// that answer changes; a piece that stays at its level costs just the distance test and the
// triangle count.
void TerrainStreamer::Stream(const Vec3& position, float farClip) {
  if (!world) return;
  const auto& chunks = world->chunks;
  if (held_.size() != chunks.size()) held_.resize(chunks.size());
  trianglesDrawn_ = 0;
  for (size_t k = 0; k < chunks.size() && k < ground.size(); ++k) {
    const TerrainChunk& c = chunks[k];
    float ahead = c.origin.z - position.z;                 // to the piece's near edge, ahead
    float behind = position.z - (c.origin.z + c.SizeZ());  // to its far edge, behind
    // Only z counts, as the road runs along it. For a piece from 100 to 150 and a viewer at 0,
    // ahead is 100 and behind is -150, so d is 100; inside a piece both are negative and d is 0.
    float d = std::max({0.0f, ahead, behind});
    Held& h = held_[k];
    bool visible = (ahead < farClip) && (behind < behindM);
    if (!visible) {
      if (h.shown >= 0) {
        ground[k]->SetEnabled(false);
        road[k]->SetEnabled(false);
        if (k < decorations.size())
          for (auto* d : decorations[k]) d->SetEnabled(false);
        h.shown = -1;
      }
      // Out of sight: let the meshes go, they are rebuilt on the way back.
      h = Held{};
      continue;
    }
    // With the default limits, a distance of 100 is past 70 but short of 170, so level 1 is used
    // and every second sample is meshed.
    int lod = d < fullDetailM ? 0 : (d < halfDetailM ? 1 : 2);
    if (!h.lod[lod]) {
      static constexpr int kSteps[3] = {1, 2, 4};
      h.lod[lod] = std::make_shared<Mesh>(ToMeshData(BuildTerrainMesh(*world, c, kSteps[lod])), "Terrain");
    }
    if (!h.road) h.road = std::make_shared<Mesh>(ToMeshData(BuildRoadMesh(*world, c)), "Road");
    if (h.shown != lod) {
      // Only the level shown is kept: the others are rebuilt if the viewer turns back.
      for (int other = 0; other < 3; ++other)
        if (other != lod) h.lod[other].reset();
      ground[k]->SetMesh(h.lod[lod]);
      // Coming into view, not just changing level. The road has a single level of detail, so its
      // mesh is set here once and stays until the piece is hidden.
      if (h.shown < 0) {
        road[k]->SetMesh(h.road);
        ground[k]->SetEnabled(true);
        road[k]->SetEnabled(true);
        if (k < decorations.size())
          for (auto* d : decorations[k]) d->SetEnabled(true);
      }
      h.shown = lod;
    }
    // Counts ground and road only; decorations are left out.
    trianglesDrawn_ += h.lod[lod]->TriangleCount() + h.road->TriangleCount();
  }
}

// After a Stream call this comes to two for each visible piece: one ground level and one road.
size_t TerrainStreamer::MeshesHeld() const {
  size_t n = 0;
  for (const auto& h : held_) {
    for (const auto& m : h.lod) n += m ? 1 : 0;
    n += h.road ? 1 : 0;
  }
  return n;
}

void WorldAtmosphere::Apply() {
  auto* render = GetEngine().FindSystem<RenderSystem>();
  // Leaving early keeps appliedQuality_ at -1, so LateUpdate tries again once a render system is
  // there.
  if (!render) return;
  int q = std::clamp(render->Quality(), 0, 2);
  // Keeps the raw level, not the clamped one, because LateUpdate compares it with the raw level. A
  // stored 2 against a reported 3 would apply everything again each frame.
  appliedQuality_ = render->Quality();
  const LookDef& d = look.def;
  Environment& env = render->Settings();
  env.skyTop = ToColor(d.skyTop);
  env.skyHorizon = ToColor(d.skyHorizon);
  env.skyGround = ToColor(d.skyGround);
  env.ambientSky = ToColor(d.ambientSky);
  env.ambientGround = ToColor(d.ambientGround);
  env.fog = d.fog;
  env.fogColor = ToColor(d.fogColor);
  env.fogStart = d.fogByQuality[q].startM;
  env.fogEnd = d.fogByQuality[q].endM;
  env.sunDirection = glm::normalize(look.sunDirection);
  if (Camera* cam = render->MainCamera()) {
    // This also sets how far ahead TerrainStreamer shows pieces, since it reads the plane from the
    // same camera.
    cam->farClipPlane = d.drawDistanceByQuality[q];
    cam->clearToSky = true;
  }
}

void WorldAtmosphere::LateUpdate() {
  auto* render = GetEngine().FindSystem<RenderSystem>();
  if (!render) return;
  if (render->Quality() != appliedQuality_) Apply();
  Camera* cam = render->MainCamera();
  if (earth && cam) {
    float distance = cam->farClipPlane * earthDistanceShare;
    // Size follows distance, so the Earth fills the same angle at every draw distance. With a far
    // clip of 500 and a size of 10 degrees, it hangs at 400 with a radius of 400 * tan(5), about
    // 35, which still fits inside the clip.
    float radius = distance * std::tan(look.def.earth.sizeDeg * 0.5f * kDeg2Rad);
    earth->SetPosition(cam->Object().Position() + glm::normalize(look.earthDirection) * distance);
    earth->SetLocalScale(Vec3(radius));
  }
}

void PresentWorld(Engine& engine, SceneObject& root, const std::shared_ptr<const GeneratedWorld>& world) {
  (void)engine;
  // Terrain goes first because AddDecorations fills the streamer created there.
  AddTerrain(root, world);
  AddDecorations(root, *world);
  AddProps(root, *world);
  AddSkyCameraAndSun(root, *world);
}

}  // namespace ridgeline::content
