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
    for (const auto& [key, text] : table)
      EXPECT_TRUE(english.count(key)) << lang << " has \"" << key << "\", which English does not";
  }
}

}  // namespace
}  // namespace ridgeline
