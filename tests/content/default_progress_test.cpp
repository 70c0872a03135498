/*
 * Checks the loader against the starting progress kept in the source tree, then against damaged
 * copies of it. Each row of the second test swaps one piece of the shipped JSON text, writes the
 * result to a temporary folder and expects the load to fail. The rows therefore depend on the
 * exact spelling and spacing of the shipped file.
 */
#include "content/default_progress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace ridgeline {
namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content" / "progress" / "default_progress.json";

std::string Shipped() {
  std::ifstream in(kShipped);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DefaultProgress, TheShippedTreeLoads) {
  std::string error;
  auto data = content::LoadDefaultProgress(kShipped, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->player.Gems(), 5);
  EXPECT_EQ(data->gadgets.size(), 5u);
}

TEST(DefaultProgress, ABrokenTreeIsRefusedNamingTheField) {
  struct Case {
    const char* find;
    std::string replace;
    const char* error;  // after "<file>: "
  };
  const Case cases[] = {
      {"\"gems\": 5", "\"gems\": 5, \"gold\": 1", "field player.gold: unknown field"},
      {"\"gems\": 5", "\"gems\": -5", "field player.gems: must not be negative"},
      {"\"money\": 0,", "", "field player.money: missing"},
      {"\"money\": 0", "\"money\": 1e12", "field player.money: 1e+12 is out of range"},
      {"\"spins\": 1", "\"spins\": -1", "field spins: must not be negative"},
      {"\"name\": \"Paint\"", "\"name\": \"Colour\"",
       "field vehicles[0].customization[0].name: expected \"Paint\""},
      {"{", std::string(3000, '['), "nested deeper than 64"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace.substr(0, 60));
    std::string text = Shipped();
    // Only the first match is replaced. For the "{" row that is the first brace in the file, and
    // the 3000 opening brackets put there go far past the limit of 64.
    size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    const auto file = dir.path() / "default_progress.json";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the load reads it.
    std::ofstream(file) << text;
    std::string error;
    EXPECT_FALSE(content::LoadDefaultProgress(file, &error));
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ridgeline
