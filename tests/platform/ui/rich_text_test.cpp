/*
 * Checks the rich text parser with a table of inputs and the runs they must give, then the tag
 * stripper and the colour parser on their own. The rule behind the table is that a tag which is
 * not understood stays in the text, so the player sees it and nothing is lost.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace ridgeline::ui {
namespace {

const Color kBase = Color::Hex(0x101010);
const Color kBlue = Color::Hex(0x557190);
const Color kWhite = Color::Hex(0xFFFFFF);
const Color kRed = Color::Hex(0xFF0000);

struct Case {
  const char* name;
  const char* input;
  std::vector<TextRun> expected;
};

// Googletest finds this by its name and prints the case name on failure instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, SplitsIntoRuns) {
  const Case& c = GetParam();
  EXPECT_EQ(ParseRichText(c.input, kBase), c.expected) << c.input;
}

// Runs are cut only where the style changes, and a tag pair with nothing inside leaves no empty
// run. Closing a nested colour returns to the one around it, not to the base. In the alpha case
// the last two digits, 80, are 128 of 255. The function at the end turns each name into the test's
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextCases,
    ::testing::Values(
        Case{"plain", "Distance 120 m", {{"Distance 120 m", kBase}}},
        Case{"closedColour", "a <color=#557190>b</color> c", {{"a ", kBase}, {"b", kBlue}, {" c", kBase}}},
        Case{"shortToEnd", "Best: <#FFFFFF>900 m", {{"Best: ", kBase}, {"900 m", kWhite}}},
        Case{"nested",
             "<color=#FF0000>r<color=#557190>b</color>r</color>",
             {{"r", kRed}, {"b", kBlue}, {"r", kRed}}},
        Case{"named", "<color=red>x</color>", {{"x", kRed}}},
        Case{"alpha", "<color=#FF000080>x", {{"x", Color(1, 0, 0, 128 / 255.0f)}}},
        Case{"bold", "a<b>b</b>", {{"a", kBase}, {"b", kBase, true}}},
        Case{"emptyTagBody", "<color=#557190></color>x", {{"x", kBase}}},
        // Malformed tags stay in the text as typed.
        Case{"shortHex", "<color=#12>oops", {{"<color=#12>oops", kBase}}},
        Case{"badHexDigit", "<#GG0000>x", {{"<#GG0000>x", kBase}}},
        Case{"unknownName", "<color=fuchsia2>x", {{"<color=fuchsia2>x", kBase}}},
        Case{"unclosedBracket", "1 < 2 <color=#FF0000>red", {{"1 < 2 ", kBase}, {"red", kRed}}},
        Case{"noClosingBracket", "<color=#FF0000", {{"<color=#FF0000", kBase}}},
        Case{"strayClose", "a</color>b</b>", {{"a</color>b</b>", kBase}}},
        Case{"unknownTag", "<size=40>big", {{"<size=40>big", kBase}}},
        Case{"lowerCaseHex", "<#ffffff>w", {{"w", kWhite}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, StripKeepsWhatThePlayerReads) {
  EXPECT_EQ(StripRichText("Total <color=#557190>1,290</color> <#FFFFFF>coins"), "Total 1,290 coins");
  // The stripper keeps a bad tag just as the parser does, so both agree on what is visible.
  EXPECT_EQ(StripRichText("<color=#12>x"), "<color=#12>x");
}

TEST(RichText, ColourParsing) {
  EXPECT_EQ(Color::Parse("#557190"), Color::Hex(0x557190));
  // The # is required, a wrong number of digits is refused, and one bad digit spoils the whole
  // colour.
  EXPECT_FALSE(Color::Parse("557190"));
  EXPECT_FALSE(Color::Parse("#5571"));
  EXPECT_FALSE(Color::Parse("#55719Z"));
}

}  // namespace
}  // namespace ridgeline::ui
