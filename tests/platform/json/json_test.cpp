/*
 * Checks the general JSON reader and writer, where a struct's Visit lists its members and serves
 * both directions. Reading fills an existing object, so absent members keep what was there and are
 * named in the result, unknown ones are skipped, and a wrong type fails with the path to the
 * value. The round trip compares objects by writing both to text, and another test probes the
 * limits on nesting and size.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

namespace ridgeline {
namespace {

struct Inner {
  std::string name;
  bool on = true;
  std::vector<bool> flags;
  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("on", on);
    v("flags", flags);
  }
};

// Members are written in the order Visit names them, so reordering the calls changes the text the
// tests compare. The defaults 5 and "default" let a test tell a kept value from a cleared one.
struct Outer {
  int32_t count = 5;
  float ratio = 0.0f;
  std::vector<Inner> items;
  std::vector<int32_t> numbers;
  std::string text = "default";
  template <typename V>
  void Visit(V& v) {
    v("count", count);
    v("ratio", ratio);
    v("items", items);
    v("numbers", numbers);
    v("text", text);
  }
};

TEST(JsonTest, WritesCompactMembersInDeclarationOrder) {
  Outer o;
  o.count = -3;
  // 0.1f is not exactly 0.1, but the writer gives the short form that reads back to the same
  // float.
  o.ratio = 0.1f;
  o.items.push_back({"paint", false, {true, false}});
  o.numbers = {1, 2};
  o.text = "say \"hi\"\n";
  EXPECT_EQ(json::Write(o),
            R"({"count":-3,"ratio":0.1,"items":[{"name":"paint","on":false,"flags":[true,false]}],)"
            R"("numbers":[1,2],"text":"say \"hi\"\n"})");
}

TEST(JsonTest, ReadsBackWhatItWrote) {
  Outer o;
  o.items = {{"a", true, {}}, {"b", false, {false, true, true}}};
  o.numbers = {7, -8, 2147483647};
  Outer back;
  back.count = 0;
  ASSERT_TRUE(json::Read(json::Write(o), back).ok);
  EXPECT_EQ(json::Write(back), json::Write(o));
}

TEST(JsonTest, EveryFloatReadsBackBitForBit) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    // Any bit pattern may come up, including negative zero and subnormals; infinities and NaN are
    // skipped because JSON has no number for them. Comparing bits also tells -0 from 0, which ==
    // would not.
    float f = std::bit_cast<float>(bits(rng));
    if (!std::isfinite(f)) continue;
    Outer o;
    o.ratio = f;
    Outer back;
    ASSERT_TRUE(json::Read(json::Write(o), back).ok);
    ASSERT_EQ(std::bit_cast<uint32_t>(back.ratio), std::bit_cast<uint32_t>(f)) << json::Write(o);
  }
}

TEST(JsonTest, MissingAndNullMembersKeepDefaultsUnknownOnesAreIgnored) {
  Outer back;
  ASSERT_TRUE(
      json::Read(R"({"ratio":2.5,"text":null,"extra":{"deep":[1,2]},"items":[{"name":"x"}]})", back).ok);
  EXPECT_EQ(back.count, 5);
  EXPECT_EQ(back.text, "default");
  EXPECT_FLOAT_EQ(back.ratio, 2.5f);
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_TRUE(back.items[0].on);  // the element's own default
}

// A game's own save writes an empty optional as null; reading it back must neither call it missing
// (a warning at every start) nor keep an old value.
struct Holder {
  std::optional<Inner> pending;
  int32_t n = 0;
  template <typename V>
  void Visit(V& v) {
    v("pending", pending);
    v("n", n);
  }
};

TEST(JsonTest, AnOptionalWrittenAsNullReadsBackEmptyAndIsNotMissing) {
  Holder empty;
  const std::string text = json::Write(empty);
  EXPECT_EQ(text, R"({"pending":null,"n":0})");
  Holder back;
  // Filled in first, so that the empty result below can come only from the null in the text.
  back.pending = Inner{"old", true, {}};
  auto r = json::Read(text, back);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(back.pending.has_value());
  EXPECT_TRUE(r.missing.empty()) << r.missing.front();

  Holder kept;
  kept.pending = Inner{"kept", false, {}};
  r = json::Read(R"({"n":1})", kept);
  EXPECT_EQ(kept.pending->name, "kept") << "an absent optional keeps the default";
  EXPECT_EQ(r.missing, std::vector<std::string>{"pending"});
}

TEST(JsonTest, ReadingOverDefaultsCompletesEachEntryAndNamesWhatWasMissing) {
  Outer defaults;
  defaults.items = {{"first", false, {true}}, {"second", false, {}}};
  Outer back = defaults;
  // Entries are matched by index: the first two are read over the existing ones, while the third
  // starts as a fresh Inner.
  auto r = json::Read(R"({"items":[{"name":"x"},{"on":true},{}]})", back);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(back.items.size(), 3u);
  EXPECT_EQ(back.items[0].name, "x");
  EXPECT_FALSE(back.items[0].on);  // from the entry it replaced
  EXPECT_EQ(back.items[0].flags, std::vector<bool>{true});
  EXPECT_EQ(back.items[1].name, "second");
  EXPECT_TRUE(back.items[2].on);  // no entry there before: the constructor's default
  // Paths follow Visit order. items itself was given, so just the absent members inside its
  // entries are listed.
  EXPECT_EQ(r.missing, (std::vector<std::string>{"count", "ratio", "items[0].on", "items[0].flags",
                                                 "items[1].name", "items[1].flags", "items[2].name",
                                                 "items[2].on", "items[2].flags", "numbers", "text"}));
  EXPECT_EQ(r.missingCount, r.missing.size());
}

TEST(JsonTest, NestingUpToTheLimitParsesAndOneLevelMoreDoesNot) {
  struct Case {
    int depth, limit;
    bool parses;
  };
  // The first bracket is level 1, so a depth equal to the limit passes. 100000 levels must fail
  // with the ordinary message, without exhausting the stack.
  for (const Case& c : {Case{64, 64, true}, Case{65, 64, false}, Case{1, 1, true}, Case{2, 1, false},
                        Case{100000, 64, false}}) {
    json::Document doc;
    json::ParseLimits limits;
    limits.maxDepth = c.limit;
    std::string error;
    std::string text = std::string(c.depth, '[') + std::string(c.depth, ']');
    EXPECT_EQ(doc.Parse(text, &error, limits), c.parses) << c.depth << " " << error;
    if (!c.parses) {
      EXPECT_NE(error.find("nested deeper than " + std::to_string(c.limit)), std::string::npos) << error;
    }
  }
  json::ParseLimits small;
  small.maxBytes = 10;
  json::Document doc;
  std::string error;
  EXPECT_TRUE(doc.Parse("[1,2,3,4]", &error, small)) << error;
  EXPECT_FALSE(doc.Parse("[1,2,3,4,5]", &error, small));
  EXPECT_NE(error.find("11 bytes, more than the 10"), std::string::npos) << error;
}

TEST(JsonTest, BadTextAndWrongTypesFailWithAMessage) {
  struct Case {
    std::string text;
    const char* mentions;
  };
  // 3000000000 is past the int32_t maximum of 2147483647, 1.5 is no whole number, and 1e39 and
  // -3.5e38 lie beyond float, whose largest value is about 3.4e38. Inside lists the message has to
  // give the index too, as in items[0].on.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"count\":1", "not valid JSON"},
      {"{\"count\":1} trailing", "not valid JSON"},
      {"[1,2]", "not an object"},
      {R"({"count":"3"})", "count"},
      {R"({"count":1.5})", "count"},
      {R"({"count":3000000000})", "count"},
      {R"({"items":{}})", "items"},
      {R"({"items":[{"on":1}]})", "items[0].on"},
      {R"({"numbers":[1,"x"]})", "numbers[1]"},
      {R"({"ratio":1e39})", "ratio"},
      {R"({"ratio":-3.5e38})", "ratio"},
      {std::string(100000, '['), "nested deeper than 64"},
      {std::string(65, '[') + std::string(65, ']'), "nested deeper than 64"},
  };
  for (const auto& c : cases) {
    Outer back;
    auto r = json::Read(c.text, back);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.text << " -> " << r.error;
  }
}

}  // namespace
}  // namespace ridgeline
