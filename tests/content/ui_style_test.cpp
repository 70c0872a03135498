/*
 * Tests the style loader from both sides: the shipped file must load with sensible values, and
 * damaged copies must be refused with an error that names the file and the field. Each damaged
 * copy is the shipped text with one snippet replaced, written to a temporary folder that the
 * fixture owns. The snippets must therefore match the shipped file character for character.
 */
#include "content/style/ui_style.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ridgeline {
namespace {

using ::testing::HasSubstr;

TEST(UiStyle, ShippedFileLoads) {
  UiStyle s;
  std::string error;
  ASSERT_TRUE(LoadUiStyle(DefaultUiStylePath(), s, error)) << error;
  EXPECT_EQ(s.colors.primary, ui::Color::Hex(0x3DCB5A));
  EXPECT_GE(s.shape.buttonHeight, 96.0f) << "touch targets stay large";
  EXPECT_GT(s.type.title, s.type.body);
}

class UiStyleErrors : public ::testing::Test {
 protected:
  // Each call overwrites the same style.json. The unnamed stream closes at the end of its
  // statement, so the text is on disk before the path is returned.
  std::string Write(const std::string& text) {
    std::string path = (dir.path() / "style.json").string();
    std::ofstream(path) << text;
    return path;
  }
  // The shipped file with one change applied.
  std::string ShippedWith(const std::string& from, const std::string& to) {
    std::ifstream in(DefaultUiStylePath());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A snippet that is gone is named here, and replace then throws out_of_range, so an unchanged
    // copy is never loaded.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    return Write(text);
  }
  test::TempDir dir;
};

TEST_F(UiStyleErrors, NameTheFileAndTheFieldAndKeepTheOldStyle) {
  // A renamed section is reported as the missing one, not as an unknown one. In the last case "["
  // is closed by "}", so parsing itself fails.
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"\"primary\": \"#3DCB5A\"", "\"primary\": \"green\"",
       "field colors.primary: \"green\" is not #RRGGBB"},
      {"\"primary\": \"#3DCB5A\",", "", "field colors.primary: missing"},
      {"\"body\": 34", "\"body\": \"big\"", "field type.body: expected a number"},
      {"\"buttonHeight\": 120", "\"buttonHeight\": -5",
       "field shape.buttonHeight: -5 is below the minimum 0 px"},
      {"\"spacing\": {", "\"spacings\": {", "field spacing: missing"},
      {"\"xl\": 64", "\"xl\": 64, \"xxl\": 96", "field spacing.xxl: unknown field"},
      {"\"type\": {", "\"type\": [", "not valid JSON"},
  };
  for (auto& c : cases) {
    std::string path = ShippedWith(c.from, c.to);
    UiStyle s;
    // A marker that differs from the file's 34, so a partial write by the failed load would show.
    s.type.body = 1234;
    std::string error;
    EXPECT_FALSE(LoadUiStyle(path, s, error)) << c.to;
    EXPECT_THAT(error, HasSubstr(path)) << c.to;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.to;
    EXPECT_EQ(s.type.body, 1234) << "a bad file changes nothing";
  }
  UiStyle s;
  std::string error;
  EXPECT_FALSE(LoadUiStyle((dir.path() / "absent.json").string(), s, error));
  EXPECT_THAT(error, HasSubstr("cannot be read"));
}

}  // namespace
}  // namespace ridgeline
