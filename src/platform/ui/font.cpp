/*
 * Turns text into positioned, textured quads. LayoutText decodes UTF-8 runs, asks FontCache for
 * each glyph's advance, breaks the items into lines, then asks again for atlas coordinates while
 * placing the quads. FontCache renders a missing glyph with FreeType and copies its bitmap into
 * the shared GlyphAtlas. A full atlas is wiped and its generation goes up, which makes coordinates
 * handed out earlier stale, so a layout compares generations before and after its work and starts
 * over if they differ.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/log.h"

namespace ridgeline::ui {

// --- Atlas -----------------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) { Clear(); }

// Wipes the pixels and restarts the packing. Every earlier glyph position becomes invalid, so
// FontCache has to drop its glyph map together with this call.
void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) pixels_[static_cast<size_t>(y) * size_ + x] = 255;
  // The first shelf starts right of the 3x3 white block plus a one-pixel gap. Marking every row
  // dirty makes the next upload replace the whole texture.
  shelfX_ = 4;
  shelfY_ = 0;
  shelfH_ = 4;
  dirtyTop_ = 0;
  dirtyBottom_ = size_;
  ++generation_;
}

// Fills shelves left to right and top to bottom, with no reuse of gaps. With size 1024 and shelfX_
// at 1020, a 10-wide glyph needs 1031 columns, so it opens a new shelf below the tallest glyph of
// the current one. On false, x and y are left untouched.
bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
  if (w + 1 > size_ || h + 1 > size_) return false;
  if (shelfX_ + w + 1 > size_) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h + 1);
  return true;
}

// Expects a place obtained from Reserve, since no bounds are checked here. The pitch is the step
// in bytes between source rows and may exceed w when rows are padded.
void GlyphAtlas::Write(int x, int y, int w, int h, const uint8_t* src, int pitch) {
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * size_ + x], src + static_cast<ptrdiff_t>(row) * pitch,
                w);
  // The dirty range only widens, so several writes between two uploads merge into one band of
  // rows.
  dirtyTop_ = std::min(dirtyTop_, y);
  dirtyBottom_ = std::max(dirtyBottom_, y + h);
}

// --- Fonts -----------------------------------------------------------------------------------

struct FontCache::Faces {
  FT_Library library = nullptr;
  FT_Face face[2] = {nullptr, nullptr};
  // Last pixel size set on each face, with 0 for none yet, so that FreeType is told only when the
  // size changes.
  int currentSize[2] = {0, 0};
  // Faces belong to the library, so they are released before it.
  ~Faces() {
    for (auto f : face)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Get(FontWeight w, int px) {
    int i = static_cast<int>(w);
    // Indices are 0 and 1, so 1 - i is the other weight, used when the wanted face did not load.
    if (!face[i]) i = 1 - i;
    if (!face[i]) return nullptr;
    if (currentSize[i] != px) {
      FT_Set_Pixel_Sizes(face[i], 0, static_cast<FT_UInt>(px));
      currentSize[i] = px;
    }
    return face[i];
  }
};

std::string FontCache::DefaultRegularPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
std::string FontCache::DefaultBoldPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

FontCache::FontCache(const std::string& regularPath, const std::string& boldPath, int atlasSize)
    : faces_(std::make_unique<Faces>()), atlas_(atlasSize) {
  if (FT_Init_FreeType(&faces_->library) != 0) {
    error_ = "FreeType failed to start";
    // A null library keeps the Faces destructor from closing something that never opened.
    faces_->library = nullptr;
    return;
  }
  const std::string* paths[2] = {&regularPath, &boldPath};
  for (int i = 0; i < 2; ++i) {
    if (FT_New_Face(faces_->library, paths[i]->c_str(), 0, &faces_->face[i]) != 0) {
      faces_->face[i] = nullptr;
      // One failed path is not fatal: the message is kept and Ok() still holds if the other face
      // loaded.
      error_ += (error_.empty() ? "" : "; ") + std::string("cannot load font ") + *paths[i];
    }
  }
  if (!error_.empty()) log::Warning("ui: ", error_);
}

FontCache::~FontCache() = default;

bool FontCache::Ok() const { return faces_->face[0] || faces_->face[1]; }

const FontMetrics& FontCache::Metrics(FontWeight weight, int px) {
  // Weight sits above the low 16 bits that hold the pixel size, so keys stay distinct for sizes
  // below 65536.
  uint32_t key = (static_cast<uint32_t>(weight) << 16) | static_cast<uint32_t>(px);
  auto it = metrics_.find(key);
  if (it != metrics_.end()) return it->second;
  FontMetrics m;
  if (FT_Face f = faces_->Get(weight, px)) {
    // FreeType gives these in 26.6 fixed point, so a stored 960 means 15 pixels. Without a face
    // the metrics stay zero and are cached that way.
    m.ascender = f->size->metrics.ascender / 64.0f;
    m.descender = f->size->metrics.descender / 64.0f;
    m.lineHeight = f->size->metrics.height / 64.0f;
  }
  return metrics_.emplace(key, m).first->second;
}

// The returned reference lasts only until an atlas restart, which empties the map. Callers should
// copy what they need before asking for another glyph.
const GlyphInfo& FontCache::Glyph(FontWeight weight, int px, char32_t cp) {
  // Code point in the low 32 bits, pixel size from bit 32 and weight from bit 56.
  uint64_t key = (static_cast<uint64_t>(weight) << 56) | (static_cast<uint64_t>(px) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  GlyphInfo g;
  FT_Face f = faces_->Get(weight, px);
  if (f && FT_Load_Char(f, cp, FT_LOAD_RENDER) == 0) {
    ++rasterCount_;
    FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.advance = slot->advance.x / 64.0f;
    // A space has an advance but no bitmap, so it takes no atlas room.
    if (g.width > 0 && g.height > 0) {
      int x = 0, y = 0;
      if (!atlas_.Reserve(g.width, g.height, x, y)) {
        // Full: start over. Layouts notice the new generation and ask again.
        atlas_.Clear();
        glyphs_.clear();
        // A glyph too big even for a fresh atlas becomes invisible but keeps its advance, so the
        // text around it does not shift.
        if (!atlas_.Reserve(g.width, g.height, x, y)) g.width = g.height = 0;
      }
      if (g.width > 0) {
        atlas_.Write(x, y, g.width, g.height, bm.buffer, bm.pitch);
        float s = 1.0f / atlas_.Size();
        g.u0 = x * s;
        g.v0 = y * s;
        g.u1 = (x + g.width) * s;
        g.v1 = (y + g.height) * s;
      }
    }
  }
  // Failures are cached too, as an empty glyph, so a bad code point is not loaded again on each
  // request.
  return glyphs_.emplace(key, g).first->second;
}

// --- Layout ----------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The mask strips the length bits. For E2 82 AC, extra is 2 and the mask 0x0F leaves 2; two
    // shifts by six then give 0x20AC.
    char32_t cp = extra <= 0 ? c : (c & (0x3F >> extra));
    bool ok = extra >= 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only one byte is skipped after an error, so a valid character right behind a broken sequence
    // still decodes.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

namespace {

struct Item {
  char32_t cp;
  FontWeight weight;
  Color color;
  float advance;  // canvas units
};

struct Line {
  size_t begin, end;  // items [begin, end), trailing spaces excluded
  float width;
};

// Greedy breaking at the last space that fits. With advances of 10 and a maxWidth of 25, "ab cd"
// overflows at c, so the lines are "ab" and "cd". Spaces themselves never trigger a break.
std::vector<Line> BreakLines(const std::vector<Item>& items, bool wrap, float maxWidth) {
  std::vector<Line> lines;
  size_t start = 0;
  // The <= lets empty text and text ending in a newline yield a final empty line, so the result
  // has at least one line and LayoutText can subtract one from the count.
  while (start <= items.size()) {
    float x = 0;
    size_t i = start;
    size_t lastBreak = std::string::npos;  // index of a space we may break at
    float widthAtBreak = 0;
    size_t end = items.size();
    size_t next = items.size() + 1;
    for (; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.cp == U'\n') {
        end = i;
        next = i + 1;
        break;
      }
      if (it.cp == U' ') {
        lastBreak = i;
        widthAtBreak = x;
      } else if (wrap && x + it.advance > maxWidth + 0.01f && i > start) {
        if (lastBreak != std::string::npos) {
          end = lastBreak;
          next = lastBreak + 1;
          x = widthAtBreak;
        } else {
          // A word wider than the box is split before the item that overflows. The i > start test
          // above guarantees one item per line, so the loop always advances.
          end = i;
          next = i;
        }
        break;
      }
      x += it.advance;
    }
    if (i == items.size()) end = items.size();
    // Trim trailing spaces from the measured width.
    size_t e = end;
    float w = 0;
    while (e > start && items[e - 1].cp == U' ') --e;
    for (size_t k = start; k < e; ++k) w += items[k].advance;
    lines.push_back({start, e, w});
    if (next > items.size()) break;
    start = next;
  }
  return lines;
}

}  // namespace

TextLayout LayoutText(FontCache& fonts, std::string_view text, const TextStyle& style, Vec2 box,
                      float pixelScale) {
  TextLayout out;
  if (!fonts.Ok() || pixelScale <= 0) return out;
  std::vector<TextRun> runs =
      style.richText
          ? ParseRichText(text, style.color, style.weight == FontWeight::Bold)
          : std::vector<TextRun>{{std::string(text), style.color, style.weight == FontWeight::Bold}};
  std::vector<std::u32string> decoded;
  decoded.reserve(runs.size());
  for (auto& r : runs) decoded.push_back(DecodeUtf8(r.text));

  float size = style.fontSize;
  // Best-fit shrinking and atlas restarts share this limit, which bounds the loop when the text's
  // glyphs cannot all fit in one atlas.
  for (int attempt = 0; attempt < 40; ++attempt) {
    unsigned generation = fonts.Atlas().Generation();
    int px = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
    float toCanvas = 1.0f / pixelScale;
    std::vector<Item> items;
    for (size_t r = 0; r < runs.size(); ++r) {
      FontWeight w = runs[r].bold ? FontWeight::Bold : FontWeight::Regular;
      for (char32_t cp : decoded[r]) {
        // A newline is never looked up as a glyph; BreakLines consumes it.
        float adv = cp == U'\n' ? 0.0f : fonts.Glyph(w, px, cp).advance * toCanvas;
        items.push_back({cp, w, runs[r].color, adv});
      }
    }
    std::vector<Line> lines = BreakLines(items, style.wrap, box.x);
    const FontMetrics& m = fonts.Metrics(style.weight, px);
    float lineH = m.lineHeight * toCanvas * style.lineSpacing;
    float ascent = m.ascender * toCanvas;
    // Line steps count between baselines only. Three lines with lineH 20, ascent 15 and descent -4
    // measure 40 + 19 = 59.
    float totalH = lineH * static_cast<float>(lines.size() - 1) + (m.ascender - m.descender) * toCanvas;
    float maxW = 0;
    for (auto& l : lines) maxW = std::max(maxW, l.width);
    bool fits = totalH <= box.y + 0.5f && (style.wrap || maxW <= box.x + 0.5f);
    // Going from 36 to a minimum of 12 takes at most 14 steps of 0.92. At the minimum the text is
    // accepted even if it overflows.
    if (style.bestFit && !fits && size > style.minSize) {
      size = std::max(style.minSize, size * 0.92f);
      continue;
    }
    // Relies on TextAlign listing three columns per row: BottomLeft is 6, giving column 0 and row
    // 2.
    int col = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
    float top = row == 0 ? 0.0f : row == 1 ? (box.y - totalH) * 0.5f : box.y - totalH;
    out.glyphs.clear();
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& l = lines[li];
      float x = col == 0 ? 0.0f : col == 1 ? (box.x - l.width) * 0.5f : box.x - l.width;
      // Snap the baseline to whole pixels so glyphs stay crisp.
      float baseline = std::round((top + ascent + lineH * static_cast<float>(li)) * pixelScale) * toCanvas;
      x = std::round(x * pixelScale) * toCanvas;
      for (size_t k = l.begin; k < l.end; ++k) {
        const Item& it = items[k];
        const GlyphInfo& g = fonts.Glyph(it.weight, px, it.cp);
        if (g.width > 0) {
          Rect q{x + g.bearingX * toCanvas, baseline - g.bearingY * toCanvas, g.width * toCanvas,
                 g.height * toCanvas};
          out.glyphs.push_back({q, g.u0, g.v0, g.u1, g.v1, it.color});
        }
        x += it.advance;
      }
    }
    if (fonts.Atlas().Generation() != generation) continue;  // atlas restarted under us: lay out again
    out.fontSize = size;
    out.size = {maxW, totalH};
    out.lines = static_cast<int>(lines.size());
    return out;
  }
  return out;
}

}  // namespace ridgeline::ui
