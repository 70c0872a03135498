/*
 * Writes events in two separate sessions to one file, then reads it back line by line. Three lines
 * in the order sent show that a second Initialize adds nothing and that a new session appends
 * instead of truncating.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ridgeline {
namespace {

TEST(AnalyticsTest, EachEventIsOneJsonLineAppended) {
  test::TempDir dir;
  auto file = dir.path() / "analytics.jsonl";
  {
    Analytics a(file);
    a.Initialize();
    a.Initialize();  // harmless twice
    a.DesignEvent("LevelStart:1");
    a.Event("second_level_start");
  }
  {
    Analytics a(file);
    a.Initialize();
    a.DesignEvent("Forest:Jeep:Distance120");
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u);
  // The match spans both fields, so it also fixes their order and spacing.
  EXPECT_NE(lines[0].find(R"("kind":"design","name":"LevelStart:1")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("kind":"event","name":"second_level_start")"), std::string::npos);
  EXPECT_NE(lines[2].find("Distance120"), std::string::npos);
}

}  // namespace
}  // namespace ridgeline
