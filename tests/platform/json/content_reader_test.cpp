/*
 * Checks the strict reader for content files, using a small record type made for the purpose. A
 * type's Visit names its fields and their limits; ReadContent takes the text through it, letting
 * list items start from a shared defaults record. One good text is read as it stands, then damaged
 * in one place per case, and the whole error message is compared. A refused text leaves the target
 * record unchanged, and limits on size and nesting are reported ahead of field errors.
 */
#include "platform/json/content_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ridgeline {

struct Point {
  float x = 0, y = 0;
};

}  // namespace ridgeline

// Written [x, y] in the files; a point at the origin is refused to show Make's message.
template <>
struct ridgeline::json::Convert<ridgeline::Point> {
  using From = std::array<float, 2>;
  // Gets the two numbers already read as an array. Returns an empty string for success, otherwise
  // the text that follows the field's path in the error; out is written only on success.
  static std::string Make(const From& a, Point& out) {
    if (a[0] == 0 && a[1] == 0) return "must not be the origin";
    out = {a[0], a[1]};
    return "";
  }
};

namespace ridgeline {
namespace {

enum class Shape { Box, Ball };
constexpr std::pair<const char*, Shape> kShapes[] = {{"box", Shape::Box}, {"ball", Shape::Ball}};

// The kind of call in Visit decides where a field may stand. Each fields belong to every item and
// are refused in the defaults; plain ones must be given in the defaults and may be left out of an
// item, which then keeps the default.
struct Part {
  std::string name;
  Point at;
  float radius = 0.4f;
  int32_t teeth = 0;
  bool driven = true;
  Shape shape = Shape::Box;
  std::optional<float> grip;
  std::vector<float> gears;
  template <typename V>
  void Visit(V& v) {
    v.Each("name", name);
    v.Each("at", at, json::Range{-10, 10, "m"});
    v("radius", radius, json::Range{0.01, 10, "m"});
    v("teeth", teeth, json::Range{0, 40});
    v("driven", driven);
    v("shape", shape, json::Names(kShapes));
    // Being an optional, grip may be absent even from the defaults, as it is in kGood.
    v("grip", grip, json::Range{0, 2});
    v("gears", gears, json::Count{0, 3}, json::Range{0, 10});
    // Judged on the item after the defaults are merged in: an item with "teeth": 0 fails because
    // driven comes as true from the defaults.
    v.Rule(!driven || teeth > 0, "teeth", "a driven part needs teeth");
  }
};

struct Machine {
  std::string units = "metres";
  int64_t seed = 0;
  std::array<int32_t, 2> pair{};
  Part partDefaults;
  std::vector<Part> parts;
  template <typename V>
  void Visit(V& v) {
    v.Optional("units", units);
    v("seed", seed, json::Range{0, 4294967295.0});
    v("pair", pair);
    // Comes before Items, since each part starts from partDefaults and needs the file's values in
    // it by then.
    v.Defaults("partDefaults", partDefaults);
    v.Items("parts", parts, partDefaults, json::Count{1, 4});
  }
};

// Also the base text for the broken cases, which search it for exact fragments, and one of which
// expects a byte offset. Changing even the spacing or the first comment can break them.
const std::string kGood = R"({
  // comments explain the fields
  "seed": 7, "pair": [1, 2],
  "partDefaults": {"radius": 0.5, "teeth": 10, "driven": true, "shape": "box", "gears": [1, 2]},
  "parts": [
    {"name": "front", "at": [1, 0]},
    {"name": "back", "at": [-1, 0], "radius": 0.7, "shape": "ball", "grip": 1.5, "gears": []} /* own values */
  ]
})";

TEST(ContentReader, ItemsStartFromTheDefaultsAndOverrideWhatTheyGive) {
  Machine m;
  std::string error;
  ASSERT_TRUE(json::ReadContent(kGood, "m.json", m, &error)) << error;
  EXPECT_EQ(m.units, "metres");  // optional and absent: kept
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_EQ(m.parts[0].name, "front");
  EXPECT_FLOAT_EQ(m.parts[0].radius, 0.5f);
  EXPECT_EQ(m.parts[0].shape, Shape::Box);
  EXPECT_FALSE(m.parts[0].grip.has_value());
  EXPECT_EQ(m.parts[0].gears, (std::vector<float>{1, 2}));
  EXPECT_FLOAT_EQ(m.parts[1].radius, 0.7f);
  EXPECT_FLOAT_EQ(m.parts[1].at.x, -1.0f);
  EXPECT_EQ(m.parts[1].shape, Shape::Ball);
  EXPECT_EQ(m.parts[1].grip, 1.5f);
  EXPECT_TRUE(m.parts[1].gears.empty());
  EXPECT_EQ(m.parts[1].teeth, 10);
}

// One edit to kGood: the first occurrence of find becomes replace. Since radius occurs twice, find
// includes the value to pick the right one.
struct Broken {
  const char* what;
  const char* find;
  const char* replace;
  const char* error;  // the whole message
};

class BrokenContent : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenContent, IsRefusedNamingTheFileAndTheField) {
  const Broken& c = GetParam();
  std::string text = kGood;
  size_t at = text.find(c.find);
  ASSERT_NE(at, std::string::npos) << c.find;
  text.replace(at, std::string(c.find).size(), c.replace);
  Machine m;
  // A mark that differs from both the default 0 and the file's 7, so a write to seed shows.
  m.seed = 99;
  std::string error;
  EXPECT_FALSE(json::ReadContent(text, "m.json", m, &error));
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(m.seed, 99) << "a refused file must leave the record as it was";
  EXPECT_TRUE(m.parts.empty());
}

// The two edits that replace the parts list move the original entries under the name x to keep the
// JSON well formed. 1e300 is beyond float, yet the message shows it in full, so the range is
// compared before narrowing. In the last case the second comma is at offset 47: the first two
// lines take 2 and 33 characters, and it is the thirteenth on the third line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        Broken{"missing", R"("seed": 7,)", "", "m.json: field seed: missing"},
        Broken{"null is missing", R"("seed": 7)", R"("seed": null)", "m.json: field seed: missing"},
        Broken{"unknown", R"("seed": 7)", R"("seed": 7, "sead": 8)", "m.json: field sead: unknown field"},
        Broken{"twice", R"("seed": 7)", R"("seed": 7, "seed": 8)", "m.json: field seed: given twice"},
        Broken{"below", R"("radius": 0.7)", R"("radius": 0)",
               "m.json: field parts[1].radius: 0 is below the minimum 0.01 m"},
        Broken{"above", R"("at": [1, 0])", R"("at": [1, 11])",
               "m.json: field parts[0].at[1]: 11 is above the maximum 10 m"},
        Broken{"huge number", R"("radius": 0.7)", R"("radius": 1e300)",
               "m.json: field parts[1].radius: 1e+300 is above the maximum 10 m"},
        Broken{"not a number", R"("radius": 0.7)", R"("radius": "big")",
               "m.json: field parts[1].radius: expected a number"},
        Broken{"fraction for a whole number", R"("teeth": 10)", R"("teeth": 10.5)",
               "m.json: field partDefaults.teeth: expected a whole number, found 10.5"},
        Broken{"whole number past its type", R"("pair": [1, 2])", R"("pair": [1, 4294967296])",
               "m.json: field pair[1]: 4.29497e+09 is out of range"},
        Broken{"seed past its range", R"("seed": 7)", R"("seed": -1)",
               "m.json: field seed: -1 is below the minimum 0"},
        Broken{"fixed array length", R"("pair": [1, 2])", R"("pair": [1])",
               "m.json: field pair: expected 2 entries, found 1"},
        Broken{"list too long", R"("gears": [1, 2])", R"("gears": [1, 2, 3, 4])",
               "m.json: field partDefaults.gears: expected 0 to 3 entries, found 4"},
        Broken{"no items", R"("parts": [)", R"("parts": [], "x": [)",
               "m.json: field parts: expected 1 to 4 entries, found 0"},
        Broken{"items not a list", R"("parts": [)", R"("parts": {}, "x": [)",
               "m.json: field parts: expected a list"},
        Broken{"per-item field in the defaults", R"("radius": 0.5,)", R"("radius": 0.5, "name": "all",)",
               "m.json: field partDefaults.name: is set for each item, not in the defaults"},
        Broken{"per-item field missing", R"({"name": "front", )", "{",
               "m.json: field parts[0].name: missing"},
        Broken{"defaults field missing", R"("radius": 0.5,)", "",
               "m.json: field partDefaults.radius: missing"},
        Broken{"unknown name", R"("shape": "ball")", R"("shape": "cube")",
               "m.json: field parts[1].shape: \"cube\" is not one of box, ball"},
        Broken{"name not a text", R"("shape": "ball")", R"("shape": 1)",
               "m.json: field parts[1].shape: expected one of box, ball"},
        Broken{"converted value refused", R"("at": [1, 0])", R"("at": [0, 0])",
               "m.json: field parts[0].at: must not be the origin"},
        Broken{"rule across fields", R"("radius": 0.7,)", R"("radius": 0.7, "teeth": 0,)",
               "m.json: field parts[1].teeth: a driven part needs teeth"},
        Broken{"not an object", R"({"name": "front", "at": [1, 0]})", "3",
               "m.json: field parts[0]: expected an object"},
        Broken{"wrong type for a flag", R"("driven": true)", R"("driven": 1)",
               "m.json: field partDefaults.driven: expected true or false"},
        Broken{"not JSON", R"("seed": 7,)", R"("seed": 7,,)",
               "m.json: not valid JSON at offset 47: Missing a name for object member."}),
    [](const ::testing::TestParamInfo<Broken>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "not a number"
      // becomes not_a_number; two labels must not become equal this way.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(ContentReader, TheRootMustBeAnObject) {
  for (const char* text : {"[]", "3", "\"x\"", "null"}) {
    Machine m;
    std::string error;
    EXPECT_FALSE(json::ReadContent(text, "m.json", m, &error)) << text;
    EXPECT_EQ(error, "m.json: field (root): expected an object") << text;
  }
}

TEST(ContentReader, NestingAndSizeArePastTheLimitsBeforeAnyField) {
  struct Case {
    std::string text;
    const char* error;
  };
  // The first text is also unclosed and the last is also blank, yet the limit is what gets
  // reported. The second has 66 levels, the object plus 65 lists; the last is a single byte over.
  const Case cases[] = {
      {std::string(200000, '['), "nested deeper than 64 levels"},
      {"{\"seed\":" + std::string(65, '[') + std::string(65, ']') + "}", "nested deeper than 64 levels"},
      {std::string(json::kMaxContentBytes + 1, ' '), "more than the 1048576"},
  };
  for (const Case& c : cases) {
    Machine m;
    std::string error;
    EXPECT_FALSE(json::ReadContent(c.text, "m.json", m, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.rfind("m.json: ", 0), 0u) << error;
  }
}

TEST(ContentReader, LoadsAFileAndNamesAnUnreadableOne) {
  test::TempDir dir;
  { std::ofstream(dir.path() / "m.json") << kGood; }
  Machine m;
  std::string error;
  // The temporary stream is gone by now, so the text is flushed and the file closed.
  EXPECT_TRUE(json::LoadContent(dir.path() / "m.json", m, &error)) << error;
  EXPECT_EQ(m.parts.size(), 2u);
  const std::string missing = (dir.path() / "none.json").string();
  EXPECT_FALSE(json::LoadContent(missing, m, &error));
  EXPECT_EQ(error, missing + ": cannot be read");
  EXPECT_FALSE(json::LoadContent(dir.path(), m, &error));
  EXPECT_EQ(error, dir.path().string() + ": cannot be read: it is a folder");
}

}  // namespace
}  // namespace ridgeline
