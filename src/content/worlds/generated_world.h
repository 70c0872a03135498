#pragma once
// A world laid out from its definition: the road, the terrain pieces, everything placed along the road
// and the look. Plain data, no scene objects: the scene assembly turns it into objects, and tests
// check it directly. The same definition and seed give the same world, bit for bit.
//
// Axes: the road runs toward +Z from the spawn, +Y up, +X to the driver's right.

#include <cstdint>
#include <string>
#include <vector>

#include "content/worlds/world_definition.h"
#include "platform/base/math.h"

namespace ridgeline::content {

// One sample of the road's centre line, one per metre of Z.
struct RoadSample {
  Vec3 center{0.0f};               // on the road surface
  Vec3 forward{0.0f, 0.0f, 1.0f};  // unit, along the road (includes the slope)
  float distance = 0;              // road length driven from Z = 0 to here, metres
};

// Height samples of one terrain piece on a regular grid; neighbouring pieces share their edge row.
// The piece's object sits at `origin` (its x min, height 0, z min corner).
struct TerrainChunk {
  int index = 0;
  Vec3 origin{0.0f};
  int columns = 0;  // samples along X
  int rows = 0;     // samples along Z
  float cellSizeX = 2.0f, cellSizeZ = 1.0f;
  std::vector<float> heights;  // rows * columns, row by row (Z major), world heights
  float minHeight = 0, maxHeight = 0;
  int surface = 0;  // index into WorldDefinition::surfaces
  GroundType groundType = GroundType::Dirt;
  std::string physicsMaterial;  // the shared material's name; colliders use its " (Instance)"
  float At(int column, int row) const { return heights[static_cast<size_t>(row) * columns + column]; }
  float SizeX() const { return (columns - 1) * cellSizeX; }
  float SizeZ() const { return (rows - 1) * cellSizeZ; }
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
};

struct CheckpointPlacement {
  Vec3 position{0.0f};
  float distance = 0;  // along the road
};

struct CoinPlacement {
  Vec3 position{0.0f};  // already at its floating height
  int32_t value = 10;
  float distanceToGround = 1;  // the coin re-settles to this height above the ground when it starts
  float distance = 0;
};

struct FuelPlacement {
  Vec3 position{0.0f};
  float distance = 0;
};

struct StageGatePlacement {
  int32_t id = 1;
  int32_t reward = 0;
  Pose pose;         // on the road, facing along it
  float widthM = 0;  // inner width of the gate
  float distance = 0;
};

struct ObstaclePiece {
  std::string kind;          // "log", "crate", "barrel", "rock"
  Vec3 localPosition{0.0f};  // relative to the group's pose (its centre rests here)
  Vec3 size{1.0f};           // box size; a log's length is size.x, a rock's radius size.x / 2
  float yawDeg = 0;
  float massKg = 0;  // 0: fixed in place
  float angularDrag = 0;
};

// Alternative layouts of one obstacle site; the obstacle group shows one of them.
struct ObstacleGroupPlacement {
  Pose pose;
  float distance = 0;
  std::vector<std::vector<ObstaclePiece>> layouts;
};

struct RockPlacement {
  Vec3 position{0.0f};  // hangs here, kinematic, until it is pushed
  float radius = 1;
  float massKg = 1;
  float angularDrag = 0;
  Vec3 force{0.0f};  // impulse per kilogram when it falls (toward the road)
  Vec3 torque{0.0f};
  float distance = 0;
};

struct DecorationInstance {
  Vec3 position{0.0f};  // base, on the ground
  float yaw = 0;        // radians
  float scale = 1;
};

struct DecorationSet {
  std::string kind;
  RgbColor color;
  std::vector<DecorationInstance> instances;
};

struct Crater {
  Vec3 center{0.0f};
  float radius = 0;
};

struct JumpSite {
  float zStart = 0, zLip = 0, zEnd = 0;  // run-up starts, the lip, the drop ends
  float heightM = 0;
  // A kicker of this height with a run-up this long, starting at zStart.
  static JumpSite Kicker(float zStart, float heightM, float rampLengthM);
  // What the kicker adds to the ground at z: a ramp curving up to the lip, then a steep drop.
  float RiseAt(float z) const;
};

// The look resolved from the data: directions as vectors.
struct WorldLook {
  LookDef def;
  Vec3 sunDirection{0.0f, -1.0f, 0.0f};   // the way the light travels
  Vec3 earthDirection{0.0f, 1.0f, 0.0f};  // toward the Earth from the viewer
};

struct GeneratedWorld {
  std::string name;
  uint32_t seed = 0;
  float gravity = -9.81f;
  float roadLength = 0;  // along the road, from Z = 0 to the last checkpoint
  float roadEndZ = 0;    // where it ends; the ground levels out and an end wall follows
  float roadWidth = 0;
  float shoulderWidth = 0;
  std::vector<RoadSample> road;  // road[i] at Z = i metres
  std::vector<JumpSite> jumps;
  std::vector<TerrainChunk> chunks;  // in road order
  std::vector<Crater> craters;
  std::vector<CheckpointPlacement> checkpoints;
  std::vector<CoinPlacement> coins;
  std::vector<CoinStep> coinLadder;  // lowest first: the looks, and the changer's steps
  std::vector<FuelPlacement> fuelCans;
  std::vector<StageGatePlacement> stageGates;
  std::vector<ObstacleGroupPlacement> obstacleGroups;
  std::vector<RockPlacement> rocks;
  std::vector<DecorationSet> decorations;
  Pose spawn;
  Pose ghostStart;
  WorldLook look;
  PropLooks props;
  std::vector<SurfaceDef> surfaces;
  int highSurface = -1;  // surface covering the land above highAboveM, or -1
  float highAboveM = 0;
  float fuelReachM = 0;  // road a full tank of the starting vehicle covers

  // Ground height under (x, z) on the terrain pieces, interpolated as the collider's triangles are;
  // the world's zero level outside them.
  float GroundHeight(float x, float z) const;
  // The road's centre at a road distance (clamped to the road).
  RoadSample RoadAt(float distance) const;
  // Road distance of the point nearest to a Z.
  float DistanceAtZ(float z) const;
  // A checksum of everything generated, for determinism checks and logs.
  uint64_t Fingerprint() const;
};

// Lays the world out. `seed` replaces the definition's seed when given.
GeneratedWorld GenerateWorld(const WorldDefinition& def);
GeneratedWorld GenerateWorld(const WorldDefinition& def, uint32_t seed);

}  // namespace ridgeline::content
