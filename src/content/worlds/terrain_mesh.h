#pragma once
// Vertex arrays of the terrain pieces and the road ribbon, ready for the renderer. Positions are
// relative to the piece's origin (TerrainChunk::origin); triangles are counter-clockwise seen from
// above and split each grid cell along the same diagonal as the collider.

#include <cstdint>
#include <vector>

#include "content/worlds/generated_world.h"

namespace ridgeline::content {

struct TerrainMeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<RgbColor> colors;
  std::vector<uint32_t> indices;
  size_t TriangleCount() const { return indices.size() / 3; }
};

// The ground of one piece, taking every `step`-th sample (1 full detail, 2 and 4 for far pieces; the
// edge rows are always kept so neighbouring pieces meet).
TerrainMeshData BuildTerrainMesh(const GeneratedWorld& world, const TerrainChunk& chunk, int step = 1);

// The driven surface over a piece: a ribbon a few centimetres above the ground in the surface's road
// colour, with a dashed centre line on surfaces that have markings.
TerrainMeshData BuildRoadMesh(const GeneratedWorld& world, const TerrainChunk& chunk);

}  // namespace ridgeline::content
