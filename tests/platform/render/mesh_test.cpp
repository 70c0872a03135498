/*
 * Checks generated geometry, material parameters and texture fallbacks without creating a window
 * or a renderer. One table-driven test builds each listed shape and walks its triangles, comparing
 * winding with vertex normals and extents with the size in the table. The remaining tests cover
 * open profiles, faceting, bad input, appending one mesh to another, and the lookup and cloning of
 * material values.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/transform.h"

namespace ridgeline {
namespace {

struct Shape {
  const char* name;
  std::function<MeshData()> build;
  Vec3 size;  // expected bounds
};

// Every builder: triangles wound so their face normal points the way the vertex normals do (outward),
// indices in range, bounds of the asked size.
TEST(MeshBuilders, WindingMatchesNormalsAndBoundsMatchSize) {
  // The sizes follow from the arguments: the torus is 2 * (2 + 0.5) = 5 wide and 2 * 0.5 = 1 high,
  // the capsule's 3 includes its round ends, and 3 x 3 heights at spacing 1 span 2 units.
  const Shape shapes[] = {
      {"box",
       [] {
         return meshes::Box({2, 1, 3});
       },
       {2, 1, 3}},
      {"rounded box",
       [] {
         return meshes::RoundedBox({2, 1, 3}, 0.3f, 3);
       },
       {2, 1, 3}},
      {"cylinder", [] { return meshes::Cylinder(0.5f, 2.0f, 12); }, {1, 2, 1}},
      {"cone", [] { return meshes::Cone(0.5f, 2.0f, 12); }, {1, 2, 1}},
      {"sphere", [] { return meshes::Sphere(1.0f, 10, 16); }, {2, 2, 2}},
      {"capsule", [] { return meshes::Capsule(0.5f, 3.0f, 4, 12); }, {1, 3, 1}},
      {"torus", [] { return meshes::Torus(2.0f, 0.5f, 24, 12); }, {5, 1, 5}},
      {"plane", [] { return meshes::Plane(4, 2); }, {4, 0, 2}},
      {"extruded square",
       [] {
         return meshes::Extrude({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}},
                                true);
       },
       {2, 2, 4}},
      {"heightfield",
       [] {
         return meshes::Heightfield({0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 3, 1.0f);
       },
       {2, 1, 2}},
  };
  for (const auto& s : shapes) {
    MeshData m = s.build();
    ASSERT_FALSE(m.indices.empty()) << s.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << s.name;
    int agree = 0, disagree = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      // A failed ASSERT leaves the test, so a bad index never reaches the vertex lookups below.
      for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size()) << s.name;
      const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                   &c = m.vertices[m.indices[i + 2]];
      // The length of this cross product is twice the triangle's area, which is why a tiny length
      // marks a sliver without a usable direction.
      Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(face) < 1e-7f) continue;  // degenerate slivers at poles and seams
      // Only the sign matters, so the summed normals need no normalising; a result of exactly zero
      // counts as disagreement.
      float d = glm::dot(face, a.normal + b.normal + c.normal);
      (d > 0 ? agree : disagree)++;
    }
    // Without this a mesh made only of skipped slivers would pass the next check.
    EXPECT_GT(agree, 0) << s.name;
    EXPECT_EQ(disagree, 0) << s.name;
    Bounds bb = m.ComputeBounds();
    Vec3 size = bb.max - bb.min;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], s.size[k], 1e-3f) << s.name << " axis " << k;
  }
}

TEST(MeshBuilders, OpenRoadProfileFacesUpAndFacetingSplitsVertices) {
  // The direction of the profile picks the side that faces out: the square's bottom edge above
  // runs towards +x and faces down, so this one runs towards -x to face up.
  MeshData road = meshes::Extrude({{2, 0}, {-2, 0}}, {{0, 0, 0}, {0, 0, 5}, {1, 0, 10}}, false);
  for (auto& v : road.vertices) EXPECT_GT(v.normal.y, 0.9f);
  MeshData sphere = meshes::Sphere(1.0f, 6, 8);
  MeshData faceted = sphere.Faceted();
  // Faceting gives each triangle three vertices of its own, hence one vertex per index.
  EXPECT_EQ(faceted.vertices.size(), sphere.indices.size());
  EXPECT_EQ(faceted.TriangleCount(), sphere.TriangleCount());
}

TEST(MeshBuilders, BadInputGivesEmptyMeshesNotCrashes) {
  EXPECT_TRUE(meshes::Extrude({{0, 0}}, {{0, 0, 0}, {0, 0, 1}}, false).indices.empty());
  EXPECT_TRUE(meshes::Extrude({{0, 0}, {1, 0}}, {{0, 0, 0}}, false).indices.empty());
  EXPECT_TRUE(meshes::Heightfield({1, 2, 3}, 3, 3, 1.0f).indices.empty()) << "too few heights";
  EXPECT_FALSE(meshes::Cylinder(1, 1, 1).indices.empty()) << "segments are raised to a minimum";
}

TEST(MeshAppend, TransformsPositionsAndNormals) {
  MeshData m;
  // The plane is turned first and lifted second. Its half-unit reach in z becomes height, so a
  // corner lands at 4.5 or 5.5, within the 0.6 allowed.
  m.Append(meshes::Plane(1, 1),
           glm::translate(Mat4(1.0f), Vec3(0, 5, 0)) * glm::mat4_cast(AngleAxisDegrees(90, {1, 0, 0})));
  m.Append(meshes::Plane(1, 1));
  ASSERT_EQ(m.vertices.size(), 8u);
  EXPECT_NEAR(m.vertices[0].position.y, 5.0f, 0.6f);
  EXPECT_NEAR(std::abs(m.vertices[0].normal.z), 1.0f, 1e-5f) << "the normal turned with the plane";
  // The first plane takes indices 0 to 5 and vertices 0 to 3, so entry 6 must be shifted by 4.
  EXPECT_EQ(m.indices[6], 4u) << "indices of the second part point at its own vertices";
}

TEST(MaterialParams, NamedValuesCloneAndVersion) {
  Material m("lit", "paint");
  m.SetColor("_Color", Color(1, 0, 0));
  m.SetFloat("_SpeedLinesRemap", 0.8f);
  auto before = m.Version();
  m.SetFloat("_SpeedLinesRemap", 0.7f);
  EXPECT_GT(m.Version(), before);
  EXPECT_FLOAT_EQ(m.GetFloat("_SpeedLinesRemap"), 0.7f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 3.0f), 3.0f);
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  auto copy = m.Clone();
  copy->SetColor("_Color", Color(0, 1, 0));
  EXPECT_EQ(m.MainColor(), Color(1, 0, 0));
  EXPECT_EQ(copy->MainColor(), Color(0, 1, 0));
  EXPECT_NE(copy->Id(), m.Id()) << "a copy sorts as its own material";
}

TEST(TextureLoad, MissingFileIsAnErrorNotACrash) {
  EXPECT_EQ(Texture::LoadPng("/nonexistent/nothing.png"), nullptr);
  Texture wrong(2, 2, {0xffffffffu});  // too few pixels
  EXPECT_EQ(wrong.Width(), 1) << "falls back to one white pixel";
}

}  // namespace
}  // namespace ridgeline
