/*
 * Checks the obstacle layout rules on both sides of loading: what the loader refuses, what
 * CheckPasses accepts, and what GenerateWorld builds from the settings. The broken-file cases each
 * edit a copy of the shipped text and load the Forest beside it. The other tests load a shipped
 * world, change the definition in memory, and compare the result with numbers worked out from
 * those changes. They depend on the shipped files loading first, so a failed load ends the test
 * with the loader's error.
 */
#include "content/worlds/obstacle_layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "content/worlds/generated_world.h"
#include "content/worlds/shipped_worlds.h"
#include "support/temp_dir.h"

namespace ridgeline::content {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error; the parameterized test then
// stops at its own search for the text to replace.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path ShippedObstacles() { return ShippedWorldFile("Forest").parent_path() / "obstacles.json"; }

struct BrokenCase {
  // Also becomes the test's name once its punctuation is replaced, so two cases must still differ
  // after that.
  const char* what;
  const char* find;     // text in obstacles.json to replace (the first one)
  const char* replace;  // with this
  const char* message;  // expected in the error, from the file's name on
};

class BrokenObstaclesFile : public ::testing::TestWithParam<BrokenCase> {};

// The Forest (logs and crates on a 9 m road) read beside an obstacles.json with one change.
TEST_P(BrokenObstaclesFile, StopsTheWorldNamingFileAndField) {
  const BrokenCase& c = GetParam();
  std::string text = ReadText(ShippedObstacles());
  // Only the first match is edited, so the search text must be long enough to reach the intended
  // piece. The cube size [1, 1, 1] first occurs at pieces[1], which is why the expected messages
  // name that index.
  size_t at = text.find(c.find);
  // Without this stop, replace would throw std::out_of_range on npos, and a reworded shipped file
  // would look like a crash rather than an outdated case.
  ASSERT_NE(at, std::string::npos) << "the case no longer matches obstacles.json: " << c.find;
  text.replace(at, std::string(c.find).size(), c.replace);
  test::TempDir dir;
  const fs::path worlds = ShippedWorldFile("Forest").parent_path();
  for (const char* f : {"forest.json", "coin_values.json"}) fs::copy_file(worlds / f, dir.path() / f);
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before the loader opens it.
  std::ofstream(dir.path() / "obstacles.json") << text;
  std::string error;
  EXPECT_FALSE(LoadWorldDefinition(dir.path() / "forest.json", &error));
  // A substring match, because the temporary folder's path differs from run to run and may stand
  // before the file name.
  EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
}

// Cases cover single values, then references between pieces, then rules that need the road or the
// world's own kinds. The lane case sits close to its limit: 3.98 m passes the shipped 3.7 m but
// not 4 m. The last case blames forest.json, because it is the world that asks for a kind the
// obstacles file no longer has.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenObstaclesFile,
    ::testing::Values(
        BrokenCase{"missing field", "\"passWidthM\": 3.7,", "", "obstacles.json: field passWidthM: missing"},
        BrokenCase{"negative size", "\"sizeM\": [1, 1, 1]", "\"sizeM\": [1, -1, 1]",
                   "obstacles.json: field pieces[1].sizeM[1]: -1 is below the minimum 0 m"},
        BrokenCase{
            "flat piece", "\"sizeM\": [1, 1, 1]", "\"sizeM\": [1, 0, 1]",
            "obstacles.json: field pieces[1].sizeM: its height and length along the road must be above 0 m"},
        BrokenCase{"size across given twice", "\"sizeM\": [0, 0.45, 0.45]", "\"sizeM\": [4, 0.45, 0.45]",
                   "obstacles.json: field pieces[0].lengthHalfRoads: give the size across either"},
        BrokenCase{"piece without a model", "\"kind\": \"crate\"", "\"kind\": \"tyre\"",
                   "obstacles.json: field pieces[1].kind: unknown kind \"tyre\" (log, crate, barrel, rock)"},
        BrokenCase{"misspelt field", "\"restsOn\": -1,", "\"restsOn\": -1, \"restOn\": 0,",
                   "obstacles.json: field patterns[0].pieces[0].restOn: unknown field"},
        BrokenCase{"pattern skipping an unknown kind", "\"skipKinds\": [\"log\"]",
                   "\"skipKinds\": [\"logs\"]",
                   "obstacles.json: field patterns[1].pieces[1].skipKinds[0]: no piece \"logs\" in pieces"},
        BrokenCase{"resting on a later piece", "\"restsOn\": 0,", "\"restsOn\": 2,",
                   "obstacles.json: field patterns[2].pieces[2].restsOn: must name an earlier piece"},
        BrokenCase{
            "resting on a piece that is left out",
            "\"lateralM\": -0.6, \"aheadM\": 0, \"yawDeg\": 0, \"restsOn\": -1, \"skipKinds\": []",
            "\"lateralM\": -0.6, \"aheadM\": 0, \"yawDeg\": 0, \"restsOn\": -1, \"skipKinds\": [\"crate\"]",
            "obstacles.json: field patterns[2].pieces[2].restsOn: the piece it rests on is left out for "
            "\"crate\""},
        BrokenCase{
            "pattern with nothing for a kind",
            "\"lateralHalfRoads\": -1, \"lateralM\": -0.7, \"aheadM\": 0, \"yawDeg\": 15, \"restsOn\": -1, "
            "\"skipKinds\": []",
            "\"lateralHalfRoads\": -1, \"lateralM\": -0.7, \"aheadM\": 0, \"yawDeg\": 15, \"restsOn\": -1, "
            "\"skipKinds\": [\"log\"]",
            "obstacles.json: field patterns[1].pieces: leaves no piece for \"log\""},
        BrokenCase{"loose pieces that never stop tumbling", "\"angularDrag\": 0.3 }", "\"angularDrag\": -1 }",
                   "obstacles.json: field pieces[0].angularDrag: -1 is below the minimum 0 per s"},
        BrokenCase{"weightless rocks", "\"massPerRadiusCubed\": 400", "\"massPerRadiusCubed\": 0",
                   "obstacles.json: field fallingRocks.massPerRadiusCubed: 0 is below the minimum 1 kg/m³"},
        BrokenCase{"more layouts than patterns", "\"moreLayouts\": 3", "\"moreLayouts\": 4",
                   "obstacles.json: field sites.moreLayouts: is more than the patterns"},
        // The crates of the row leave 3.98 m between them on the Forest's road.
        BrokenCase{
            "row without a lane for the widest vehicle", "\"passWidthM\": 3.7,", "\"passWidthM\": 4,",
            "obstacles.json: field patterns[1]: with \"crate\" on Forest's 9 m road it leaves a lane of "
            "3.98 m, narrower than passWidthM 4 m"},
        BrokenCase{"a world's kind missing",
                   "{ \"kind\": \"crate\", \"sizeM\": [1, 1, 1], \"lengthHalfRoads\": 0, \"massPerM3\": 3, "
                   "\"angularDrag\": 0.3 },",
                   "", "forest.json: field obstacles.kinds[1]: no piece \"crate\" in obstacles.json"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores here, so "a world's kind missing"
      // becomes "a_world_s_kind_missing". The cast matters because isalnum is undefined for
      // negative char values.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Pieces of a row whose lengths along the road overlap block the road together, even when their
// centres are not level: shifting one a little ahead opens no lane.
TEST(ObstacleLanes, StaggeredPiecesStillCountAsOneRow) {
  std::string error;
  auto world = LoadWorldDefinition(ShippedWorldFile("Forest"), &error);
  ASSERT_TRUE(world) << error;
  ObstacleLayouts layouts = world->obstacleLayouts;
  layouts.passWidthM = 3.5f;
  layouts.patterns = {{"wall", {}}};
  // On the 9 m road these are centres at -4.5, -1.575, 1.575 and 4.5 m. With crates 1 m wide the
  // widest gap is 3.15 - 1 = 2.15 m, under the 3.5 m asked for.
  for (float lateral : {-1.0f, -0.35f, 0.35f, 1.0f}) {
    PatternPiece p;
    p.lateralHalfRoads = lateral;
    // The right-hand pair covers 0.1 to 1.1 m along the road and the left-hand pair -0.5 to 0.5 m,
    // so they overlap by 0.4 m.
    p.aheadM = lateral > 0 ? 0.6f : 0.0f;  // crates are 1 m long
    layouts.patterns[0].pieces.push_back(p);
  }
  world->obstacles.kinds = {"crate"};
  EXPECT_NE(CheckPasses(layouts, *world).find("field patterns[0]: with \"crate\""), std::string::npos);
  // Moved to 1.2 m, the right pair starts at 0.7 m, past the left pair's end at 0.5 m. Each row
  // then leaves the other half open, about 5.6 m from the inner crate to the far edge.
  for (size_t i = 2; i < 4; ++i) layouts.patterns[0].pieces[i].aheadM = 1.2f;
  EXPECT_EQ(CheckPasses(layouts, *world), "") << "two rows, each half open";
}

// The generator builds each site's layouts from the file: consecutive patterns, sizes relative to the
// road where the file says so, pieces left out for a kind, one piece resting on another, masses.
TEST(ObstacleLayoutsFile, SitesAreBuiltFromThePatterns) {
  std::string error;
  auto def = LoadWorldDefinition(ShippedWorldFile("Forest"), &error);
  ASSERT_TRUE(def) << error;
  // A reference, so the edits below land in the definition that GenerateWorld reads.
  ObstacleLayouts& l = def->obstacleLayouts;
  // The log has no fixed width and takes half of a half road instead; the crate's volume is 1 × 2
  // × 0.5 = 1 m³, so its density of 4 gives 4 kg.
  l.pieces = {{"log", {0, 0.4f, 0.4f}, 0.5f, 0, 0}, {"crate", {1, 2, 0.5f}, 0, 4, 0.7f}};
  PatternPiece base;
  base.lateralHalfRoads = 0.5f;
  base.lateralM = 1;
  base.aheadM = 3;
  base.yawDeg = 20;
  // Copying the base keeps both pieces at the same spot, so only the height may differ between
  // them.
  PatternPiece top = base;
  top.restsOn = 0;
  top.skipKinds = {"log"};
  PatternPiece other;
  other.lateralHalfRoads = -1;
  l.patterns = {{"stack", {base, top}}, {"single", {other}}};
  // Equal counts give each site two layouts, and with two patterns taken in turn that means one of
  // each, whichever comes first.
  l.sites.fewerLayouts = l.sites.moreLayouts = 2;
  const GeneratedWorld w = GenerateWorld(*def);
  const float half = def->road.widthM * 0.5f;

  ASSERT_GE(w.obstacleGroups.size(), 5u);
  size_t stacks = 0;
  for (const auto& g : w.obstacleGroups) {
    ASSERT_EQ(g.layouts.size(), 2u);
    for (const auto& layout : g.layouts) {
      ASSERT_FALSE(layout.empty());
      const auto& p = layout[0];
      const bool log = p.kind == "log";
      EXPECT_EQ(p.size, log ? Vec3(half * 0.5f, 0.4f, 0.4f) : Vec3(1, 2, 0.5f));
      EXPECT_FLOAT_EQ(p.massKg, log ? 0.0f : 4.0f);
      EXPECT_FLOAT_EQ(p.angularDrag, log ? 0.0f : 0.7f);
      // The stack was set 3 m ahead and the single piece at 0, so this offset tells which pattern
      // a layout came from.
      if (p.localPosition.z == 0.0f) {  // the single piece
        EXPECT_EQ(layout.size(), 1u);
        EXPECT_FLOAT_EQ(p.localPosition.x, -half);
        continue;
      }
      ++stacks;
      EXPECT_FLOAT_EQ(p.localPosition.x, half * 0.5f + 1.0f);
      EXPECT_FLOAT_EQ(p.localPosition.z, 3.0f);
      EXPECT_FLOAT_EQ(p.yawDeg, 20.0f);
      // For logs the upper piece is skipped. This must stop the test on a wrong count, as
      // layout[1] is read next.
      ASSERT_EQ(layout.size(), log ? 1u : 2u);
      if (!log) {
        // Both crates are 2 m high, so their centres lie 1 + 1 = 2 m apart.
        EXPECT_NEAR(layout[1].localPosition.y - p.localPosition.y, 2.0f, 1e-4f) << "on top of it";
      }
    }
  }
  EXPECT_EQ(stacks, w.obstacleGroups.size()) << "each site offers both patterns, one after the other";
}

// The Mountains' rocks hang where the file says: on cliffs at least minRiseM above the road, their
// centre hangRadii above the ground, weighing massPerRadiusCubed × r³, pushed up by liftPush.
TEST(ObstacleLayoutsFile, RocksHangAndWeighAsTheFileSays) {
  std::string error;
  auto def = LoadWorldDefinition(ShippedWorldFile("Mountains"), &error);
  ASSERT_TRUE(def) << error;
  ASSERT_TRUE(def->rocks.enabled);
  FallingRocks& f = def->obstacleLayouts.fallingRocks;
  f.minRiseM = 9;
  // With no hang the rock's centre lies on the ground itself, so its height can be compared
  // directly with GroundHeight and the rise above the road.
  f.hangRadii = 0;
  f.massPerRadiusCubed = 100;
  f.liftPush = 3;
  f.spinPush = 0;
  const GeneratedWorld w = GenerateWorld(*def);
  // Keeps the loop from passing with no rocks to look at.
  ASSERT_GE(w.rocks.size(), 5u);
  for (const auto& r : w.rocks) {
    EXPECT_GE(r.distance, f.firstAtM);
    EXPECT_NEAR(r.position.y, w.GroundHeight(r.position.x, r.position.z), 1e-3f);
    EXPECT_GE(r.position.y - w.RoadAt(r.distance).center.y, 9.0f);
    // For example, a radius of 1.5 m gives 100 × 3.375 = 337.5 kg.
    EXPECT_FLOAT_EQ(r.massKg, 100.0f * r.radius * r.radius * r.radius);
    EXPECT_FLOAT_EQ(r.force.y, 3.0f);
    EXPECT_EQ(r.torque, Vec3(0.0f));
  }
}

}  // namespace
}  // namespace ridgeline::content
