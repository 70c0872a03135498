/*
 * Runs the world file loader over the shipped worlds and over damaged copies of their JSON,
 * checking either the parsed values or the error text. Damage is done by replacing the first match
 * of a snippet in the shipped text, so the cases depend on that file's exact spelling and spacing.
 * Errors in the world file itself go through ParseWorldDefinition, which takes text and a name to
 * report. Errors in coin_values.json and props.json need a temporary folder, because
 * LoadWorldDefinition reads those files from beside the world file.
 */
#include "content/worlds/world_definition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/worlds/shipped_worlds.h"
#include "support/temp_dir.h"

namespace ridgeline::content {
namespace {

// Binary mode keeps line endings as they are on disk, so offsets and snippets match on Windows
// too. A file that cannot be opened gives an empty string, which the callers notice when their
// search for a snippet fails.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WorldDefinition, EveryShippedWorldLoads) {
  for (const char* name : {"Forest", "Desert", "Mountains", "Moon"}) {
    std::string error;
    // The ASSERT below must come before any use of world, which holds nothing after a failed load;
    // it also prints the loader's reason.
    auto world = LoadWorldDefinition(ShippedWorldFile(name), &error);
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(world->name, name);
    // This is the same 5000 m minimum that the parser enforces on road.lengthM, as the "below its
    // range" case shows.
    EXPECT_GE(world->road.lengthM, 5000.0f);
  }
}

// The expected numbers are copied from the Moon's file, so a change to the tuning there has to be
// repeated here.
TEST(WorldDefinition, ReadsCommentedFieldsWithTheirValues) {
  std::string error;
  auto world = LoadWorldDefinition(ShippedWorldFile("Moon"), &error);
  ASSERT_TRUE(world) << error;
  EXPECT_FLOAT_EQ(world->gravity, -4.0f);
  // ASSERT rather than EXPECT, because the next lines index surfaces[0].
  ASSERT_EQ(world->surfaces.size(), 1u);
  EXPECT_EQ(world->surfaces[0].physicsMaterial, "Regolith");
  EXPECT_EQ(world->surfaces[0].groundType, GroundType::Asphalt);
  EXPECT_TRUE(world->look.earth.visible);
  EXPECT_EQ(world->look.skyTop, (RgbColor{0, 0, 0}));
  // Index 2 is the last entry: the parser insists on exactly three fog ranges, one for each
  // quality level.
  EXPECT_FLOAT_EQ(world->look.fogByQuality[2].endM, 360.0f);
  EXPECT_FLOAT_EQ(world->checkpoints.spacingM.min, 10.0f);
  EXPECT_FLOAT_EQ(world->checkpoints.spacingM.max, 25.0f);
}

// One edit to the Forest file and the error it must cause. The text in what also becomes the
// test's name, so it has to stay unique once its spaces and punctuation have turned into
// underscores.
struct BrokenCase {
  const char* what;
  const char* find;     // text in forest.json to replace
  const char* replace;  // with this
  const char* message;  // expected in the error after "forest.json: "
};

class BrokenWorldFile : public ::testing::TestWithParam<BrokenCase> {};

// Each case starts from the intact Forest text and makes one edit, so the error can only come from
// that edit. The text is parsed in memory, and the "forest.json" passed in is just the name that
// the error should start with.
TEST_P(BrokenWorldFile, FailsNamingFileFieldAndReason) {
  const BrokenCase& c = GetParam();
  std::string text = ReadText(ShippedWorldFile("Forest"));
  // Only the first match is edited. A snippet that occurs several times in the file, such as a
  // plain startM, must carry enough text around it to hit the intended field.
  size_t at = text.find(c.find);
  // Without this stop, a snippet that no longer occurs would make replace throw std::out_of_range
  // instead of saying which case went stale.
  ASSERT_NE(at, std::string::npos) << "the case no longer matches forest.json: " << c.find;
  text.replace(at, std::string(c.find).size(), c.replace);
  std::string error;
  auto world = ParseWorldDefinition(text, "forest.json", &error);
  EXPECT_FALSE(world);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(error.rfind("forest.json: ", 0), 0u) << error;
  // The message may be just a part of the real one, so cases can leave out wording that is not
  // worth pinning down.
  EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
}

// Cases that remove a field take its comma along, so the text stays valid JSON and the parser gets
// as far as the field check. Several cases also lean on other values in the same file: 2200 m
// fails only because Forest's full tank reaches 2125 m, and a 4.5 m margin only because the road
// is no wider than 9 m. Retuning Forest can therefore call for new numbers here.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWorldFile,
    ::testing::Values(
        BrokenCase{"missing top-level field", "\"seed\": 1001,", "", "field seed: missing"},
        BrokenCase{"missing nested field", "\"heightStartM\": 2.4,", "", "field jumps.heightStartM: missing"},
        BrokenCase{"wrong type", "\"gravity\": -9.81,", "\"gravity\": \"low\",",
                   "field gravity: expected a number"},
        BrokenCase{"integer expected", "\"groundType\": 0,", "\"groundType\": 0.5,",
                   "field surfaces[0].groundType: expected a whole number"},
        BrokenCase{"below its range", "\"lengthM\": 15000,", "\"lengthM\": 3000,",
                   "field road.lengthM: 3000 is below the minimum 5000 m"},
        BrokenCase{"above its range", "\"spacingM\": [10, 25]", "\"spacingM\": [10, 30]",
                   "field checkpoints.spacingM[1]: 30 is above the maximum 25 m"},
        BrokenCase{"range the wrong way round", "\"wavelengthM\": [55, 130]", "\"wavelengthM\": [130, 55]",
                   "field hills.wavelengthM: min 130 is above max 55"},
        BrokenCase{"not a colour", "\"skyTop\": \"#3f79c9\"", "\"skyTop\": \"blue\"",
                   "field look.skyTop: expected a colour \"#rrggbb\""},
        BrokenCase{"misspelt field", "\"roadMarkings\": false",
                   "\"roadMarkings\": false, \"roadMarkngs\": true",
                   "field surfaces[0].roadMarkngs: unknown field"},
        BrokenCase{"wrong entry count", ", { \"startM\": 80, \"endM\": 300 } ]", " ]",
                   "field look.fogByQuality: expected 3 entries, found 2"},
        BrokenCase{"fog ending before it starts", "{ \"startM\": 40, \"endM\": 160 }",
                   "{ \"startM\": 40, \"endM\": 30 }",
                   "field look.fogByQuality[0].endM: must be beyond startM"},
        BrokenCase{"unknown world", "\"name\": \"Forest\"", "\"name\": \"Jungle\"",
                   "field name: \"Jungle\" is not a world"},
        BrokenCase{"stretch of an unknown surface", "\"surfaces\": [\"dirt\"]", "\"surfaces\": [\"mud\"]",
                   "field stretches.surfaces[0]: no surface named \"mud\""},
        BrokenCase{"stage reward too small to count up", "\"rewards\": [25,", "\"rewards\": [5,",
                   "field stages.rewards[0]: a reward of 1 to 7 coins"},
        BrokenCase{"fuel cans beyond a full tank", "\"spacingEndM\": 1820", "\"spacingEndM\": 2200",
                   "field fuel.spacingEndM: 2200 m is beyond the 2125 m a full tank reaches"},
        BrokenCase{"hills getting flatter", "\"slopeEnd\": 0.52,", "\"slopeEnd\": 0.05,",
                   "field hills.slopeEnd: must not be below slopeStart"},
        BrokenCase{"coins kept off the whole road", "\"edgeMarginM\": 1.5,", "\"edgeMarginM\": 4.5,",
                   "field coins.edgeMarginM: must be under half the road's width"},
        BrokenCase{"arc out of reach", "\"arcHeightM\": 1.8,", "\"arcHeightM\": 3.0,",
                   "field coins.arcHeightM: heightM + arcHeightM is above maxReachM"},
        BrokenCase{"unknown decoration", "\"kind\": \"broadleaf\"", "\"kind\": \"palm\"",
                   "field decorations[1].kind: unknown kind \"palm\""},
        BrokenCase{"null counts as missing", "\"widthM\": 18,", "\"widthM\": null,",
                   "field banks.widthM: missing"},
        BrokenCase{"not JSON", "\"spawn\": {", "\"spawn\": ", "not valid JSON"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "not a colour"
      // becomes "not_a_colour".
      std::string name = info.param.what;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// World files may carry comments, so the parser has to tell a "//" that starts one from a "//"
// inside quotes. If it cut the name short at the marks, the string would lose its closing quote
// and the parse would fail.
TEST(WorldDefinition, CommentMarksInsideStringsAreText) {
  std::string text = ReadText(ShippedWorldFile("Forest"));
  std::string from = "\"name\": \"dirt\"";
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  // Rename the surface to one with "//" in it, everywhere it is referred to.
  text.replace(at, from.size(), "\"name\": \"dirt//track\"");
  // The stretch refers to the surface by name and must follow the rename, or the parser would
  // report an unknown surface. The 8 is the length of the replaced text: two brackets, two quotes
  // and four letters.
  text.replace(text.find("[\"dirt\"]"), 8, "[\"dirt//track\"]");
  std::string error;
  auto world = ParseWorldDefinition(text, "forest.json", &error);
  ASSERT_TRUE(world) << error;
  EXPECT_EQ(world->surfaces[0].name, "dirt//track");
}

// The temporary folder has no worlds folder in it, so the open must fail. Only the file name is
// compared, since the folder's own path differs from run to run.
TEST(WorldDefinition, UnreadableFileNamesThePath) {
  test::TempDir dir;
  std::string error;
  auto world = LoadWorldDefinition(dir.path() / "worlds" / "nowhere.json", &error);
  EXPECT_FALSE(world);
  EXPECT_NE(error.find("nowhere.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace ridgeline::content

namespace ridgeline::content {
namespace {

TEST(CoinLadder, TheShippedLadderComesWithEveryWorldAndBrokenOnesNameTheField) {
  std::string error;
  auto world = LoadWorldDefinition(ShippedWorldFile("Forest"), &error);
  ASSERT_TRUE(world) << error;
  std::vector<int32_t> values;
  for (const CoinStep& s : world->coinLadder.steps) values.push_back(s.value);
  // Compared as a whole vector, so the order and the number of steps count as well as the values.
  EXPECT_EQ(values, (std::vector<int32_t>{10, 50, 100, 500}));

  struct Case {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      {"a step not above the one before",
       R"({ "steps": [ { "value": 10, "color": "#ffffff" }, { "value": 10, "color": "#ffffff" },
                       { "value": 50, "color": "#ffffff" } ] })",
       "field steps[1].value: must be above the step before"},
      {"too few steps for the worlds' three kinds of group",
       R"({ "steps": [ { "value": 10, "color": "#ffffff" }, { "value": 50, "color": "#ffffff" } ] })",
       "field steps: "},
      {"a coin worth nothing",
       R"({ "steps": [ { "value": 0, "color": "#ffffff" }, { "value": 5, "color": "#ffffff" },
                       { "value": 9, "color": "#ffffff" } ] })",
       "field steps[0].value: 0 is below the minimum 1 coins"},
      {"not a colour",
       R"({ "steps": [ { "value": 1, "color": "gold" }, { "value": 5, "color": "#ffffff" },
                       { "value": 9, "color": "#ffffff" } ] })",
       "field steps[0].color: expected a colour \"#rrggbb\""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    // The loader looks for the ladder beside the world file, so an intact forest.json is paired
    // with a broken ladder in a folder of its own. The other companion files are not copied, so
    // this holds only while a ladder error is reported ahead of them.
    std::filesystem::copy_file(ShippedWorldFile("Forest"), dir.path() / "forest.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below reads it.
    std::ofstream(dir.path() / "coin_values.json") << c.text;
    EXPECT_FALSE(LoadWorldDefinition(dir.path() / "forest.json", &error)) << c.what;
    EXPECT_NE(error.find("coin_values.json: " + std::string(c.message)), std::string::npos)
        << c.what << ": " << error;
  }
}

// The props' colours come with every world from props.json; a broken file stops the world, naming it.
TEST(PropLooks, TheShippedColoursComeWithEveryWorldAndBrokenOnesNameTheField) {
  std::string error;
  auto world = LoadWorldDefinition(ShippedWorldFile("Desert"), &error);
  ASSERT_TRUE(world) << error;
  EXPECT_NE(world->propLooks.barrel.body, world->propLooks.barrel.bands);
  // A default-made colour here would mean that the field was never filled from the file.
  EXPECT_NE(world->propLooks.fuelCan.body, (RgbColor{}));

  // Read once and copied for each case, so one case's edit cannot leak into the next.
  const std::string shipped = ReadText(ShippedWorldFile("Forest").parent_path() / "props.json");
  struct Case {
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"a part left out", "\"cap\": \"#f0d040\", ", "", "props.json: field fuelCan.cap: missing"},
      {"not a colour", "\"log\": \"#7a5434\"", "\"log\": \"brown\"",
       "props.json: field log: expected a colour \"#rrggbb\""},
      {"a prop the game does not have", "\"rock\": \"#8a847c\"",
       "\"rock\": \"#8a847c\", \"tyre\": \"#000000\"", "props.json: field tyre: unknown field"},
  };
  for (const Case& c : cases) {
    std::string text = shipped;
    size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.find).size(), c.replace);
    test::TempDir dir;
    const auto worlds = ShippedWorldFile("Forest").parent_path();
    // All companions except props.json are copied intact, which leaves the edited file as the only
    // possible cause of the failure.
    for (const char* f : {"forest.json", "coin_values.json", "obstacles.json"})
      std::filesystem::copy_file(worlds / f, dir.path() / f);
    std::ofstream(dir.path() / "props.json") << text;
    EXPECT_FALSE(LoadWorldDefinition(dir.path() / "forest.json", &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace ridgeline::content
