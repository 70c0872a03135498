/*
 * Turns marked-up label text into runs that each have one colour and weight. ParseRichText scans
 * for bracketed candidates, ReadTag classifies what is between the brackets and ColorValue
 * resolves the colour; a colour stack and a bold depth hold the current style. Candidates that
 * turn out not to be usable tags go back into the output as text. StripRichText joins the runs of
 * the same parser, so both agree on what counts as a tag.
 */
#include "platform/ui/rich_text.h"

#include <cctype>

namespace ridgeline::ui {
namespace {

struct Named {
  std::string_view name;
  uint32_t rgb;
};
constexpr Named kNamedColors[] = {
    {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},     {"green", 0x008000},
    {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFFA500},  {"grey", 0x808080},
    {"gray", 0x808080},  {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF}, {"purple", 0xA020F0},
};

// A quoted value is unwrapped by recursion, so "red" in quotes resolves like plain red. Names must
// match exactly, including case; an empty value finds no match.
std::optional<Color> ColorValue(std::string_view v) {
  if (!v.empty() && v[0] == '#') return Color::Parse(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return ColorValue(v.substr(1, v.size() - 2));
  for (auto& n : kNamedColors)
    if (n.name == v) return Color::Hex(n.rgb);
  return std::nullopt;
}

enum class TagKind { None, PushColor, PopColor, PushBold, PopBold };
struct Tag {
  TagKind kind = TagKind::None;
  Color color;
};

Tag ReadTag(std::string_view body) {
  if (body == "/color") return {TagKind::PopColor, {}};
  if (body == "b") return {TagKind::PushBold, {}};
  if (body == "/b") return {TagKind::PopBold, {}};
  if (body.substr(0, 6) == "color=") {
    if (auto c = ColorValue(body.substr(6))) return {TagKind::PushColor, *c};
    return {};
  }
  if (!body.empty() && body[0] == '#') {
    if (auto c = Color::Parse(body)) return {TagKind::PushColor, *c};
  }
  return {};
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  std::vector<Color> colors{baseColor};
  int boldDepth = 0;
  // Extends the last run when colour and weight are unchanged, which keeps neighbouring runs
  // distinct even after a tag pair with nothing inside.
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    Color c = colors.back();
    bool bold = baseBold || boldDepth > 0;
    if (!runs.empty() && runs.back().color == c && runs.back().bold == bold)
      runs.back().text.append(piece);
    else
      runs.push_back({std::string(piece), c, bold});
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, open - i));
    size_t close = text.find('>', open + 1);
    // A '<' inside the candidate means the first one was literal: "a < b <b>x".
    size_t nextOpen = text.find('<', open + 1);
    // In "a < b <b>x" the first bracket is emitted alone and the scan resumes right after it, so
    // the real tag is still found.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      append(text.substr(open, 1));
      i = open + 1;
      continue;
    }
    Tag tag = ReadTag(text.substr(open + 1, close - open - 1));
    bool used = true;
    switch (tag.kind) {
      case TagKind::PushColor:
        colors.push_back(tag.color);
        break;
      case TagKind::PopColor:
        // The base colour at the bottom is never popped, so colors.back() stays valid.
        if (colors.size() > 1)
          colors.pop_back();
        else
          used = false;
        break;
      case TagKind::PushBold:
        ++boldDepth;
        break;
      case TagKind::PopBold:
        if (boldDepth > 0)
          --boldDepth;
        else
          used = false;
        break;
      case TagKind::None:
        used = false;
        break;
    }
    if (!used) append(text.substr(open, close - open + 1));
    i = close + 1;
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (auto& r : ParseRichText(text, Color())) out += r.text;
  return out;
}

}  // namespace ridgeline::ui
