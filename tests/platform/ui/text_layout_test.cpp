/*
 * Lays out short strings with the default fonts and reads back line counts, glyph quads, font
 * sizes and colours. A style and a box go into LayoutText, which takes its glyph bitmaps from a
 * FontCache; the cache's raster count and atlas generation show when bitmaps were reused or
 * dropped. The last tests cover a full atlas, a missing font and the decoding of damaged UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/font.h"

namespace ridgeline::ui {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  FontCache fonts{FontCache::DefaultRegularPath(), FontCache::DefaultBoldPath()};
  TextStyle Style(float size, TextAlign align = TextAlign::TopLeft, bool wrap = true) {
    TextStyle s;
    s.fontSize = size;
    s.align = align;
    s.wrap = wrap;
    return s;
  }
  // Takes the maximum over all glyphs, because the last glyph of a wrapped text sits on the last
  // line, which may be a shorter one. A layout without glyphs gives 0.
  static float Right(const TextLayout& l) {
    float r = 0;
    for (auto& g : l.glyphs) r = std::max(r, g.quad.Right());
    return r;
  }
};

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceAndReused) {
  ASSERT_TRUE(fonts.Ok()) << fonts.Error();
  LayoutText(fonts, "Distance 1234 m", Style(36), {800, 100}, 1.0f);
  unsigned long first = fonts.RasterCount();
  // The text has 13 different visible characters, so 5 is a loose lower bound; the ten repeats
  // below must add nothing to this count.
  EXPECT_GT(first, 5u);
  for (int i = 0; i < 10; ++i) LayoutText(fonts, "Distance 1234 m", Style(36), {800, 100}, 1.0f);
  EXPECT_EQ(fonts.RasterCount(), first);
  // A new size on screen is a new set of bitmaps.
  LayoutText(fonts, "Distance", Style(36), {800, 100}, 2.0f);
  EXPECT_GT(fonts.RasterCount(), first);
}

TEST_F(TextLayoutTest, WrapsAtWordsInsideTheBox) {
  TextLayout one = LayoutText(fonts, "coins and gems", Style(40), {2000, 400}, 1.0f);
  TextLayout wrapped = LayoutText(fonts, "coins and gems", Style(40), {200, 400}, 1.0f);
  EXPECT_EQ(one.lines, 1);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(Right(wrapped), 200.5f);
  // A word longer than the line is broken rather than overflowing.
  TextLayout longWord = LayoutText(fonts, "Supercalifragilistic", Style(40), {120, 800}, 1.0f);
  EXPECT_GE(longWord.lines, 2);
  EXPECT_LE(Right(longWord), 120.5f);
  // Explicit line breaks always break.
  EXPECT_EQ(LayoutText(fonts, "a\nb\nc", Style(30), {500, 500}, 1.0f).lines, 3);
}

TEST_F(TextLayoutTest, AlignmentPlacesLines) {
  TextLayout left = LayoutText(fonts, "Go", Style(40, TextAlign::Left), {600, 100}, 1.0f);
  TextLayout right = LayoutText(fonts, "Go", Style(40, TextAlign::Right), {600, 100}, 1.0f);
  TextLayout centre = LayoutText(fonts, "Go", Style(40, TextAlign::Center), {600, 100}, 1.0f);
  ASSERT_FALSE(left.glyphs.empty());
  EXPECT_LT(left.glyphs.front().quad.x, 10.0f);
  EXPECT_NEAR(Right(right), 600.0f, 8.0f);
  // Midway between the first glyph's left edge and the furthest right edge, expected near half of
  // the 600 wide box.
  float mid = (centre.glyphs.front().quad.x + Right(centre)) * 0.5f;
  EXPECT_NEAR(mid, 300.0f, 6.0f);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilItFits) {
  // Wrapping is off, so the text has to shrink to fit the width instead of taking a second line.
  TextStyle s = Style(80, TextAlign::Center, false);
  s.bestFit = true;
  s.minSize = 10;
  TextLayout fit = LayoutText(fonts, "UNLOCK FOR 25,000", s, {300, 90}, 1.0f);
  EXPECT_LT(fit.fontSize, 80.0f);
  EXPECT_LE(fit.size.x, 300.5f);
  s.minSize = 60;  // not below the minimum, even when that overflows
  EXPECT_FLOAT_EQ(LayoutText(fonts, "UNLOCK FOR 25,000", s, {300, 90}, 1.0f).fontSize, 60.0f);
}

TEST_F(TextLayoutTest, RichTextColoursGlyphs) {
  TextStyle s = Style(30);
  s.color = Color(0, 0, 0);
  TextLayout l = LayoutText(fonts, "a<#FFFFFF>b", s, {500, 100}, 1.0f);
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_EQ(l.glyphs[0].color, Color(0, 0, 0));
  EXPECT_EQ(l.glyphs[1].color, Color::Hex(0xFFFFFF));
  s.richText = false;
  // With rich text off the tag is plain text: a, the nine characters of the tag and b make 11
  // glyphs.
  EXPECT_EQ(LayoutText(fonts, "a<#FFFFFF>b", s, {500, 100}, 1.0f).glyphs.size(), 11u);
}

TEST(GlyphAtlas, FullAtlasStartsOverAndLayoutsStayValid) {
  // This atlas is too small for 26 capitals at size 40, so it has to start over during the single
  // layout below.
  FontCache small(FontCache::DefaultRegularPath(), FontCache::DefaultBoldPath(), 128);
  unsigned g0 = small.Atlas().Generation();
  TextStyle s;
  s.fontSize = 40;
  TextLayout l = LayoutText(small, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", s, {4000, 100}, 1.0f);
  EXPECT_NE(small.Atlas().Generation(), g0);
  // Every glyph of the finished layout points into the current atlas contents.
  for (auto& g : l.glyphs) {
    EXPECT_LE(g.u1, 1.0f);
    EXPECT_LE(g.v1, 1.0f);
  }
}

TEST(FontCache, MissingFontIsReportedNotFatal) {
  FontCache none("/nonexistent/a.ttf", "/nonexistent/b.ttf");
  EXPECT_FALSE(none.Ok());
  EXPECT_NE(none.Error().find("/nonexistent/a.ttf"), std::string::npos);
  EXPECT_TRUE(LayoutText(none, "text", TextStyle(), {100, 100}, 1.0f).glyphs.empty());
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
  // C3 A9 and E2 82 AC are whole sequences of two and three bytes. FF can't begin a sequence and a
  // lone C3 lacks its second byte, so each gives one U+FFFD, and the y after the bad byte
  // survives.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), std::u32string(U"a\u00E9"));
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), std::u32string(U"\u20AC"));
  EXPECT_EQ(DecodeUtf8("x\xFFy"), std::u32string(U"x\uFFFDy"));
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));
}

}  // namespace
}  // namespace ridgeline::ui
