/*
 * Checks the ground and road meshes built from the chunks of one generated Desert world. The
 * meshes must agree with the world's own height query, keep their outer edges at coarser detail,
 * and have triangles that face up. Mesh positions are relative to the chunk, so the tests add its
 * origin before asking the world for a height.
 */
#include "content/worlds/terrain_mesh.h"

#include <gtest/gtest.h>

#include "content/worlds/shipped_worlds.h"

namespace ridgeline::content {
namespace {

const GeneratedWorld& Desert() {
  // The world is generated on first use and then shared by the tests, which only read it. If
  // loading fails, the failure is recorded and a default definition takes its place, so the
  // reference stays valid.
  static GeneratedWorld world = [] {
    std::string error;
    auto def = LoadWorldDefinition(ShippedWorldFile("Desert"), &error);
    if (!def) ADD_FAILURE() << error;
    return GenerateWorld(def ? *def : WorldDefinition{});
  }();
  return world;
}

// The triangle's face normal points up: the ground is seen from above, not culled.
bool AllFacesUp(const TerrainMeshData& m) {
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // The order of the corners sets the sign: (0,0,0), (0,0,1), (1,0,0) gives y = 1, and swapping
    // the last two gives -1. Vertical and zero-area triangles give 0 and are refused as well.
    if (glm::cross(b - a, c - a).y <= 0.0f) return false;
  }
  return true;
}

TEST(TerrainMesh, FullDetailFollowsTheHeightSamples) {
  const auto& world = Desert();
  const TerrainChunk& chunk = world.chunks[5];
  TerrainMeshData m = BuildTerrainMesh(world, chunk, 1);
  ASSERT_EQ(m.positions.size(), static_cast<size_t>(chunk.rows * chunk.columns));
  // Each grid cell is split into two triangles, so 3 × 3 samples give 9 vertices and 8 triangles.
  EXPECT_EQ(m.TriangleCount(), static_cast<size_t>((chunk.rows - 1) * (chunk.columns - 1) * 2));
  EXPECT_EQ(m.normals.size(), m.positions.size());
  EXPECT_EQ(m.colors.size(), m.positions.size());
  for (int r = 0; r < chunk.rows; r += 7)
    for (int c = 0; c < chunk.columns; c += 5) {
      // Vertices are stored row by row, so a row's offset is its number times the columns.
      const Vec3& p = m.positions[static_cast<size_t>(r) * chunk.columns + c];
      ASSERT_EQ(p.y, chunk.At(c, r));
      // The mesh and the ground query agree, so what is seen is what is driven on.
      ASSERT_NEAR(world.GroundHeight(chunk.origin.x + p.x, chunk.origin.z + p.z), p.y, 1e-3f);
    }
  EXPECT_TRUE(AllFacesUp(m));
}

TEST(TerrainMesh, CoarseLevelsKeepTheEdgesSoPiecesStillMeet) {
  const auto& world = Desert();
  const TerrainChunk& chunk = world.chunks[7];
  TerrainMeshData fine = BuildTerrainMesh(world, chunk, 1);
  for (int step : {2, 4}) {
    TerrainMeshData coarse = BuildTerrainMesh(world, chunk, step);
    // A step of n should leave about 1/n² of the triangles, and the check allows twice that: fewer
    // than half at step 2 and an eighth at step 4.
    EXPECT_LT(coarse.TriangleCount() * (step * step) / 2, fine.TriangleCount()) << step;
    float maxX = 0, maxZ = 0;
    for (const auto& p : coarse.positions) {
      maxX = std::max(maxX, p.x);
      maxZ = std::max(maxZ, p.z);
    }
    // If the last row or column were dropped, the mesh would end short of its neighbour and leave
    // a gap.
    EXPECT_FLOAT_EQ(maxX, chunk.SizeX());
    EXPECT_FLOAT_EQ(maxZ, chunk.SizeZ());
    EXPECT_TRUE(AllFacesUp(coarse));
  }
}

TEST(TerrainMesh, RoadRibbonLiesJustAboveTheRoadInItsSurfaceColour) {
  const auto& world = Desert();
  bool sawMarkings = false;
  for (const auto& chunk : world.chunks) {
    // Only chunks lying wholly between the start and the end of the road are checked.
    if (chunk.origin.z < 0 || chunk.origin.z + chunk.SizeZ() > world.roadEndZ) continue;
    TerrainMeshData m = BuildRoadMesh(world, chunk);
    ASSERT_FALSE(m.indices.empty());
    const SurfaceDef& s = world.surfaces[chunk.surface];
    for (size_t i = 0; i < m.positions.size(); i += 9) {
      Vec3 p = m.positions[i] + chunk.origin;
      float above = p.y - world.GroundHeight(p.x, p.z);
      ASSERT_GT(above, 0.0f) << p.x << " " << p.y << " " << p.z << " piece " << chunk.index;
      ASSERT_LT(above, 0.1f);
    }
    // The tolerance leaves room for slight variation around the surface's road colour.
    EXPECT_NEAR(m.colors[0].r, s.roadColor.r, 0.07f);
    EXPECT_TRUE(AllFacesUp(m));
    // Asphalt carries a painted centre line: more vertices than the plain strip.
    if (s.roadMarkings) {
      EXPECT_EQ(m.positions.size(), static_cast<size_t>(chunk.rows) * 4);
      sawMarkings = true;
    } else {
      EXPECT_EQ(m.positions.size(), static_cast<size_t>(chunk.rows) * 2);
    }
  }
  // Without a marked surface in this world, the branch for four vertices per row would never have
  // been tested.
  EXPECT_TRUE(sawMarkings);
}

}  // namespace
}  // namespace ridgeline::content
