// The rocket, the bomb and the radar arrow wear the colours of run_tuning.json.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/run/run_tuning.h"
#include "content/run/weapon_models.h"
#include "platform/render/render.h"
#include "support/temp_dir.h"

namespace ridgeline::content {
namespace {

namespace fs = std::filesystem;

fs::path ContentDir() { return fs::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

// Packs to the same 8-bit form as the vertex colours, so the comparison is exact despite float
// rounding.
uint32_t Rgba8(const RgbColor& c) { return Color(c.r, c.g, c.b, 1.0f).ToRgba8(); }

// The colour of every vertex of the named part, or 0 when they differ.
uint32_t PartColor(SceneObject& root, const char* name) {
  SceneObject* part = root.FindChild(name);
  // A missing part also gives 0. Rgba8 sets full alpha, so no expected colour packs to 0 and this
  // result always reads as a mismatch.
  if (!part) return 0;
  const auto& vertices = part->GetComponent<MeshRenderer>()->GetMesh()->Data().vertices;
  for (const auto& v : vertices)
    if (v.color != vertices.front().color) return 0;
  return vertices.empty() ? 0 : vertices.front().color;
}

TEST(WeaponLooks, ModelsWearTheTuningsColours) {
  std::string error;
  auto tuning = LoadRunTuning(ContentDir(), &error);
  ASSERT_TRUE(tuning) << error;
  // These are copies with colours set by the test, so a match proves the templates use the tuning
  // they are given and not fixed colours. Body and trim differ, so swapping them would fail.
  ProjectileTuning rocket = tuning->weapons.rocket, bomb = tuning->weapons.bomb;
  rocket.bodyColor = {0.2f, 0.4f, 0.6f};
  rocket.trimColor = {1.0f, 0.8f, 0.0f};
  bomb.bodyColor = {0.1f, 0.1f, 0.1f};
  bomb.trimColor = {0.9f, 0.2f, 0.2f};
  Engine engine;
  const EffectLooks looks;
  SceneObject* r = engine.Instantiate(RocketTemplate(rocket, looks), "Rocket", Vec3(0), IdentityQuat());
  EXPECT_EQ(PartColor(*r, "Tube"), Rgba8(rocket.bodyColor));
  for (const char* trim : {"Nose", "Fins", "Fins2"})
    EXPECT_EQ(PartColor(*r, trim), Rgba8(rocket.trimColor)) << trim;
  SceneObject* b = engine.Instantiate(BombTemplate(bomb, looks), "Bomb", Vec3(0), IdentityQuat());
  EXPECT_EQ(PartColor(*b, "Shell"), Rgba8(bomb.bodyColor));
  EXPECT_EQ(PartColor(*b, "Cap"), Rgba8(bomb.trimColor));
  SceneObject* arrow = engine.CreateObject("Arrow");
  BuildRadarArrow(*arrow, {0.3f, 0.9f, 0.1f});
  // The arrow is checked through its material's colour, whereas the rocket and bomb carry theirs
  // in the vertices.
  const Color main = arrow->FindChild("Head")->GetComponent<MeshRenderer>()->GetMaterial()->MainColor();
  EXPECT_EQ(main.ToRgba8(), Color(0.3f, 0.9f, 0.1f, 1.0f).ToRgba8());
}

TEST(WeaponLooks, ABrokenColourNamesTheField) {
  std::ifstream in(ContentDir() / "run" / "run_tuning.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string broken = text.str();
  const std::string find = "\"trimColor\": \"#8d8f96\"";
  // Only the first match is changed. The expected error names weapons.bomb, so that match has to
  // be the bomb's entry.
  size_t at = broken.find(find);
  ASSERT_NE(at, std::string::npos);
  broken.replace(at, find.size(), "\"trimColor\": \"grey\"");
  test::TempDir dir;
  // The loader looks for run/run_tuning.json below the folder it is given, so the temporary folder
  // repeats that layout.
  fs::create_directories(dir.path() / "run");
  // The unnamed stream closes at the end of this statement, which flushes the text before the
  // loader reads it.
  std::ofstream(dir.path() / "run" / "run_tuning.json") << broken;
  std::string error;
  EXPECT_FALSE(LoadRunTuning(dir.path(), &error));
  EXPECT_NE(error.find("run_tuning.json: field weapons.bomb.trimColor: expected a colour"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace ridgeline::content
