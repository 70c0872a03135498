#pragma once
// A procedural hill landscape (terrain chunks, a road, forests, rocks, effects) for the render showcase
// and the renderer's benchmarks. It is no game world on purpose: a scene that stays the same while the
// worlds change keeps the renderer's figures comparable.

#include <memory>
#include <vector>

#include "platform/render/renderer.h"

namespace ridgeline::sample_world {

// The road runs along +Z; x and height of its centre line at z.
float RoadX(float z);
float RoadY(float z);
// Ground height anywhere; flat across the road, hills away from it.
float Height(float x, float z);

// Terrain is cut into square chunks of `cells` × `cells` cells of `cell` metres, faceted.
inline constexpr int kChunkCells = 32;
inline constexpr float kCell = 2.0f;
inline constexpr float kChunkSize = kChunkCells * kCell;
std::shared_ptr<Mesh> TerrainChunk(int chunkX, int chunkZ);
std::shared_ptr<Mesh> RoadMesh(float zFrom, float zTo);
MeshData Pine(const Color& needles);
MeshData LeafyTree(const Color& leaves);
MeshData Rock(uint32_t seed);
// Distant versions: a fraction of the triangles, the same silhouette from afar.
MeshData PineFar(const Color& needles);
MeshData LeafyTreeFar(const Color& leaves);
MeshData RockFar();
inline constexpr float kDecorationLodDistance = 45.0f;

struct Options {
  int chunksX = 8, chunksZ = 8;  // chunks across (centred on the road) and along (one behind the start)
  int trees = 3000;
  int rocks = 1200;
  int emitters = 20;
  int trails = 5;
  uint32_t seed = 7;
  // Every mesh replaced by one triangle with the same bounds: the same culling, batches and draw calls
  // with next to no geometry, to time the renderer's submission apart from the GPU's work.
  bool placeholderGeometry = false;
  // Distant decoration drawn simpler and culled early; off, everything in view is drawn in full.
  bool detailLevels = true;
};

// Everything in one RenderWorld, plus the camera at the start of the road.
struct Built {
  CameraParams camera;
  long triangles = 0;
  std::vector<std::shared_ptr<ParticleSystem>> emitters;
  std::vector<std::shared_ptr<TrailRibbon>> trails;
};
Built Build(RenderWorld& world, const Options& options = {});

// Forest light: sun, sky gradient and matching fog.
void ForestEnvironment(Environment& env);

// Decoration poses off the road, deterministic for a seed.
struct Scatter {
  std::vector<Mat4> pinesA, pinesB, leafy, rocks;
};
Scatter ScatterDecoration(const Options& options);

}  // namespace ridgeline::sample_world
