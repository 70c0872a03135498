// The index of the worlds: every world of the game, by number, with the file that builds it.
#include "content/worlds/world_index.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/worlds/shipped_worlds.h"
#include "support/temp_dir.h"

namespace ridgeline::content {
namespace {

// An intact index kept in the test, so the broken cases do not depend on the shipped one. The
// snippets below are searched for in this text, so its spacing and line breaks are part of the
// cases.
const char* kIndex = R"({ "worlds": [
  { "number": 0, "scene": "Forest", "file": "forest.json", "thumbnail": "forest.png" },
  { "number": 1, "scene": "Desert", "file": "desert.json", "thumbnail": "desert.png" },
  { "number": 2, "scene": "Mountains", "file": "mountains.json", "thumbnail": "mountains.png" },
  { "number": 3, "scene": "Moon", "file": "moon.json", "thumbnail": "moon.png" } ] })";

// Runs against the real content folder and checks that the files exist as well as how their paths
// are built, so an index entry without its file or picture fails here.
TEST(WorldIndex, TheShippedIndexNamesEachWorldsFile) {
  struct Case {
    const char* scene;
    const char* file;
  } cases[] = {{"Forest", "forest.json"},
               {"Desert", "desert.json"},
               {"Mountains", "mountains.json"},
               {"Moon", "moon.json"}};
  for (const Case& c : cases) {
    std::string error;
    auto file = WorldFile(ShippedContentDir(), c.scene, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(*file, ShippedContentDir() / "worlds" / c.file);
    EXPECT_TRUE(std::filesystem::exists(*file)) << *file;
  }
  // Every world's card picture is there too.
  std::string indexError;
  auto index = LoadWorldIndex(ShippedContentDir(), &indexError);
  ASSERT_TRUE(index) << indexError;
  for (const WorldIndexEntry& w : index->worlds)
    EXPECT_TRUE(std::filesystem::exists(ThumbnailFile(ShippedContentDir(), w))) << w.scene;
  std::string error;
  // A name that the index does not list must give an error and no path, not a path made up from
  // the name.
  EXPECT_FALSE(WorldFile(ShippedContentDir(), "Jungle", &error));
  EXPECT_NE(error.find("index.json: no world \"Jungle\""), std::string::npos) << error;
}

// Each case edits the first match of its snippet in the intact index and parses the result in
// memory. Entries are numbered from 0 in the messages, the same as the worlds: giving Desert the
// file forest.json is reported at worlds[1], because worlds[0] has already claimed it.
TEST(WorldIndex, ABrokenIndexNamesTheFieldAndNothingIsFound) {
  struct Case {
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"out of order", R"("number": 1, "scene": "Desert")", R"("number": 2, "scene": "Mountains")",
       "field worlds[1].number: expected 1: the worlds are listed by number"},
      {"a world under another's number", R"("scene": "Desert")", R"("scene": "Moon")",
       "field worlds[1].scene: world 1 is \"Desert\""},
      {"a number beyond the game's worlds", R"("number": 3,)", R"("number": 4,)",
       "field worlds[3].number: 4 is above the maximum 3"},
      {"a world left out", R"(,
  { "number": 3, "scene": "Moon", "file": "moon.json", "thumbnail": "moon.png" })",
       "", "field worlds: "},
      {"a file outside the folder", R"("file": "moon.json")", R"("file": "../moon.json")",
       "field worlds[3].file: expected a .json file name in the worlds folder"},
      {"one file for two worlds", R"("file": "desert.json")", R"("file": "forest.json")",
       "field worlds[1].file: \"forest.json\" is listed twice"},
      {"an unknown field", R"("file": "moon.json")", R"("file": "moon.json", "gravity": -4)",
       "field worlds[3].gravity: unknown field"},
      {"a picture outside its folder", R"("moon.png")", R"("../moon.png")",
       "field worlds[3].thumbnail: expected a .png file name in the thumbnails folder"},
      {"a picture that is no PNG", R"("moon.png")", R"("moon.jpg")",
       "field worlds[3].thumbnail: expected a .png file name in the thumbnails folder"},
      {"a world without its picture", R"(, "thumbnail": "moon.png")", "",
       "field worlds[3].thumbnail: missing"},
  };
  for (const Case& c : cases) {
    std::string text = kIndex;
    size_t at = text.find(c.find);
    // Catches a snippet that no longer matches the index above; replace would otherwise throw.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.find).size(), c.replace);
    std::string error;
    EXPECT_FALSE(ParseWorldIndex(text, "index.json", &error)) << c.what;
    // The message must follow straight after the file name, so a different field being reported
    // first fails the case. Only the beginning is compared, which lets a case such as "field
    // worlds: " leave the rest open.
    EXPECT_EQ(error.rfind(std::string("index.json: ") + c.message, 0), 0u) << c.what << ": " << error;
  }

  // The game then finds no world file at all rather than guessing one.
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "worlds");
  // The stream closes at the end of this statement, so the file is complete before WorldFile reads
  // it. An empty list is valid JSON, which makes the index check the one that refuses it.
  std::ofstream(dir.path() / "worlds" / "index.json") << R"({ "worlds": [] })";
  std::string error;
  EXPECT_FALSE(WorldFile(dir.path(), "Forest", &error));
  EXPECT_NE(error.find("index.json: field worlds"), std::string::npos) << error;
}

}  // namespace
}  // namespace ridgeline::content
