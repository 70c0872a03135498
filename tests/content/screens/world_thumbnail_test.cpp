// The world cards' pictures: the shipped PNGs reach the interface, and anything else leaves the card
// its sky colours with the reason in the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "content/screens/menu_build.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"

namespace ridgeline::screens {
namespace {

using ::testing::HasSubstr;

// Built from the source directory given at compile time, so the test finds the pictures from
// whatever folder it is run in.
const std::filesystem::path kThumbnails =
    std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content" / "worlds" / "thumbnails";

// The recent log is shared by the whole process, so the constructor empties it; otherwise lines
// from an earlier test could be read as this one's. The interface is taken off the engine before
// it is destroyed, as it goes before the engine does.
class WorldThumbnailTest : public ::testing::Test {
 protected:
  WorldThumbnailTest() : ui(engine, ui::UiSystem::Options{false}) {
    engine.AddSystem(&ui);
    log::ClearRecent();
  }
  ~WorldThumbnailTest() override { engine.RemoveSystem(&ui); }
  Engine engine;
  ui::UiSystem ui;
  test::TempDir dir;
};

TEST_F(WorldThumbnailTest, EveryShippedPictureIsACardSizedSprite) {
  for (const char* file : {"forest.png", "desert.png", "mountains.png", "moon.png"}) {
    auto sprite = WorldThumbnail(engine, kThumbnails / file, file);
    ASSERT_TRUE(sprite) << file << ": " << log::RecentText();
    EXPECT_TRUE(sprite->Valid());
    EXPECT_EQ(sprite->pixels, Vec2(500, 300)) << file;
    // Committed with the game: a thumbnail, not a poster.
    EXPECT_LT(std::filesystem::file_size(kThumbnails / file), 200u * 1024u) << file;
  }
  // A picture that fell back would have left this phrase in the log.
  EXPECT_EQ(log::RecentText().find("plain sky"), std::string::npos);
}

TEST_F(WorldThumbnailTest, AMissingOrBrokenPictureFallsBackAndSaysWhy) {
  std::ofstream(dir.path() / "broken.png") << "not a picture";
  // Binary mode on both sides copies the bytes unchanged. The streams are temporaries, closed at
  // the end of the statement, so the copy is complete on disk before it is cut to 400 bytes.
  std::ofstream(dir.path() / "cut.png", std::ios::binary)
      << std::ifstream(kThumbnails / "moon.png", std::ios::binary).rdbuf();
  std::filesystem::resize_file(dir.path() / "cut.png", 400);  // the header survives, the pixels do not
  struct Case {
    const char* what;
    std::filesystem::path file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", dir.path() / "nowhere.png", "cannot read"},
      {"not a PNG", dir.path() / "broken.png", "cannot read"},
      {"cut short", dir.path() / "cut.png", "cannot read"},
      {"not named", "", "names no picture"},
  };
  // Each case starts from an empty log, since the first message is the same for all four and would
  // otherwise be found from the case before.
  for (const Case& c : cases) {
    log::ClearRecent();
    EXPECT_FALSE(WorldThumbnail(engine, c.file, "Moon")) << c.what;
    EXPECT_THAT(log::RecentText(), HasSubstr("the Moon card shows its plain sky")) << c.what;
    EXPECT_THAT(log::RecentText(), HasSubstr(c.reason)) << c.what;
  }
}

}  // namespace
}  // namespace ridgeline::screens
