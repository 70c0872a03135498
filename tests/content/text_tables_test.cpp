// Every language's string table says everything the English one says, with the same placeholders.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/core_fixture.h"
#include "platform/json/json.h"

namespace ridgeline {
namespace {

// EXPECT is used because ASSERT's early return does not compile in a function that returns a
// value. A value that is not a string fails the test and stays out of the map, so the loop can go
// on to name further bad keys.
std::map<std::string, std::string> ReadTable(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  json::Document doc;
  std::string error;
  EXPECT_TRUE(doc.Parse(text.str(), &error)) << file << ": " << error;
  std::map<std::string, std::string> out;
  for (const auto& key : doc.Root().MemberNames()) {
    auto v = doc.Root().Member(key.c_str());
    EXPECT_TRUE(v.IsString()) << file << ": " << key;
    if (v.IsString()) out[key] = v.GetString();
  }
  return out;
}

// A multiset ignores order but counts repeats: "{1} of {0}" matches "{0} of {1}", while "{0} {0}"
// differs from "{0}".
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  static const std::regex brace("\\{[0-9]+\\}");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), brace); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(TextTablesTest, EveryLanguageIsCompleteAndKeepsThePlaceholders) {
  auto folder = test::ContentDir() / "text";
  auto english = ReadTable(folder / "en.json");
  // With an empty English table the loop over its keys would check nothing.
  ASSERT_FALSE(english.empty());
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json" || entry.path().stem() == "en") continue;
    std::string lang = entry.path().stem().string();
    auto table = ReadTable(entry.path());
    for (const auto& [key, text] : english) {
      auto it = table.find(key);
      if (it == table.end()) {
        ADD_FAILURE() << lang << " has no text for \"" << key << "\"";
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << lang << ": " << key;
      EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << lang << ": " << key;
    }
    // The other direction finds keys left behind in a language after English dropped or renamed
    // them.
    for (const auto& [key, text] : table)
      EXPECT_TRUE(english.count(key)) << lang << " has \"" << key << "\", which English does not";
  }
}

// A key the code asks for that no table holds shows its English fallback in every language.
TEST(TextTablesTest, EveryKeyTheScreensAskForIsInTheTables) {
  auto english = ReadTable(test::ContentDir() / "text" / "en.json");
  // Group 1 is the key. The first argument may hold only word characters, dots, arrows and
  // parentheses, as in Tr(game.lang(), "play"). A key that is built at run time or contains a dot
  // does not match, so it goes unchecked.
  static const std::regex lookup(R"re(\b(?:Tr|GameText|TextNow)\(\s*[\w.>()-]+\s*,\s*"(\w+)"\s*[,)])re");
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::ContentDir().parent_path())) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string code = text.str();
    for (auto it = std::sregex_iterator(code.begin(), code.end(), lookup); it != std::sregex_iterator();
         ++it) {
      ++seen;
      EXPECT_TRUE(english.count((*it)[1].str()))
          << entry.path().filename() << " asks for \"" << (*it)[1].str() << "\", which en.json lacks";
    }
  }
  // If the helpers were renamed, the pattern would match nothing and the loop would pass without a
  // single check.
  EXPECT_GT(seen, 50) << "the scan no longer finds the lookups";
}

}  // namespace
}  // namespace ridgeline
