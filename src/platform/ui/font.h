#pragma once
// Fonts, the glyph atlas and text layout. Glyphs are rasterised once per (weight, pixel size, code
// point) into one single-channel atlas; labels keep their laid-out quads until something changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/ui_types.h"

namespace ridgeline::ui {

enum class FontWeight : uint8_t { Regular = 0, Bold = 1 };

enum class TextAlign : uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

struct GlyphInfo {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates 0..1
  int width = 0, height = 0;             // bitmap pixels
  int bearingX = 0, bearingY = 0;        // pen to bitmap's left and top edge (y up), pixels
  float advance = 0;                     // pixels
};

// Single-channel atlas with shelf packing. When it fills up it is cleared and `Generation` changes,
// which tells every cached layout to lay itself out again.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size);
  int Size() const { return size_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Rows [dirtyTop, dirtyBottom) changed since the last upload.
  bool Dirty() const { return dirtyBottom_ > dirtyTop_; }
  int DirtyTop() const { return dirtyTop_; }
  int DirtyBottom() const { return dirtyBottom_; }
  void MarkUploaded() {
    dirtyTop_ = size_;
    dirtyBottom_ = 0;
  }
  unsigned Generation() const { return generation_; }
  // A place for a w x h bitmap (with a 1-pixel gap), or false when full.
  bool Reserve(int w, int h, int& x, int& y);
  void Write(int x, int y, int w, int h, const uint8_t* src, int pitch);
  void Clear();
  // A 2x2 block of full coverage at the origin, for solid fills that share the atlas' batch.
  Vec2 WhiteUv() const { return {1.0f / size_, 1.0f / size_}; }

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int dirtyTop_ = 0, dirtyBottom_ = 0;
  unsigned generation_ = 1;
};

struct FontMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender negative
};

class FontCache {
 public:
  // Paths of the regular and the bold face. A face that fails to load falls back to the other; with
  // neither, Ok() is false and text lays out as nothing.
  FontCache(const std::string& regularPath, const std::string& boldPath, int atlasSize = 1024);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  bool Ok() const;
  const std::string& Error() const { return error_; }
  const GlyphInfo& Glyph(FontWeight weight, int pixelSize, char32_t codePoint);
  const FontMetrics& Metrics(FontWeight weight, int pixelSize);
  GlyphAtlas& Atlas() { return atlas_; }
  // Glyph bitmaps rendered so far (cache misses); stays flat while the same text is drawn again.
  unsigned long RasterCount() const { return rasterCount_; }

  static std::string DefaultRegularPath();
  static std::string DefaultBoldPath();

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
  std::string error_;
  GlyphAtlas atlas_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::unordered_map<uint32_t, FontMetrics> metrics_;
  unsigned long rasterCount_ = 0;
};

struct TextStyle {
  float fontSize = 36;  // canvas units
  FontWeight weight = FontWeight::Regular;
  TextAlign align = TextAlign::TopLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;
  bool bestFit = false;  // shrink (not below minSize) until the text fits its box
  float minSize = 12;
  Color color;
};

struct LaidGlyph {
  Rect quad;  // canvas units, relative to the box's top-left corner
  float u0, v0, u1, v1;
  Color color;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  float fontSize = 0;  // the size used (smaller than asked when best fit shrank it)
  Vec2 size{0.0f};     // extent of the laid-out lines
  int lines = 0;
};

// Lays `text` out in a box of `box` canvas units; `pixelScale` is window pixels per canvas unit, so
// glyphs are rasterised at the size they appear on screen.
TextLayout LayoutText(FontCache& fonts, std::string_view text, const TextStyle& style, Vec2 box,
                      float pixelScale);

// Decodes UTF-8; invalid bytes come out as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace ridgeline::ui
