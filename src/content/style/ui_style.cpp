#include "content/style/ui_style.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/services/services.h"

namespace ridgeline {
namespace {

struct Reader {
  const std::string& path;
  std::string& error;
  bool Fail(const std::string& m) {
    if (error.empty()) error = path + ": " + m;
    return false;
  }
  const rapidjson::Value* Section(const rapidjson::Value& root, const char* name) {
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsObject()) {
      Fail(std::string("missing section \"") + name + "\"");
      return nullptr;
    }
    return &it->value;
  }
  void ColorField(const rapidjson::Value& sec, const char* name, ui::Color& out) {
    auto it = sec.FindMember(name);
    if (it == sec.MemberEnd()) {
      Fail(std::string("colors.") + name + " is missing");
      return;
    }
    if (!it->value.IsString()) {
      Fail(std::string("colors.") + name + " must be a \"#RRGGBB\" text");
      return;
    }
    auto c = ui::Color::Parse(it->value.GetString());
    if (!c) {
      Fail(std::string("colors.") + name + " = \"" + it->value.GetString() +
           "\" is not #RRGGBB or #RRGGBBAA");
      return;
    }
    out = *c;
  }
  void Number(const rapidjson::Value& sec, const char* section, const char* name, float& out, float lo,
              float hi) {
    auto it = sec.FindMember(name);
    std::string field = std::string(section) + "." + name;
    if (it == sec.MemberEnd()) {
      Fail(field + " is missing");
      return;
    }
    if (!it->value.IsNumber()) {
      Fail(field + " must be a number");
      return;
    }
    float v = it->value.GetFloat();
    if (v < lo || v > hi) {
      std::ostringstream m;
      m << field << " = " << v << " is outside " << lo << ".." << hi;
      Fail(m.str());
      return;
    }
    out = v;
  }
};

}  // namespace

bool LoadUiStyle(const std::string& path, UiStyle& out, std::string& error) {
  error.clear();
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::string text = buf.str();
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  if (doc.HasParseError()) {
    error = path + ": not valid JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  if (!doc.IsObject()) {
    error = path + ": the top level must be an object";
    return false;
  }
  Reader r{path, error};
  UiStyle s;
  if (auto* c = r.Section(doc, "colors")) {
    auto& k = s.colors;
    struct {
      const char* name;
      ui::Color* field;
    } colors[] = {{"skyTop", &k.skyTop},
                  {"skyBottom", &k.skyBottom},
                  {"panel", &k.panel},
                  {"panelAlt", &k.panelAlt},
                  {"panelEdge", &k.panelEdge},
                  {"overlay", &k.overlay},
                  {"primary", &k.primary},
                  {"primaryDark", &k.primaryDark},
                  {"secondary", &k.secondary},
                  {"secondaryDark", &k.secondaryDark},
                  {"accent", &k.accent},
                  {"accentDark", &k.accentDark},
                  {"danger", &k.danger},
                  {"dangerDark", &k.dangerDark},
                  {"neutral", &k.neutral},
                  {"neutralDark", &k.neutralDark},
                  {"textDark", &k.textDark},
                  {"textLight", &k.textLight},
                  {"textMuted", &k.textMuted},
                  {"textOnNeutral", &k.textOnNeutral},
                  {"coin", &k.coin},
                  {"gem", &k.gem},
                  {"track", &k.track},
                  {"fill", &k.fill},
                  {"focus", &k.focus},
                  {"shadow", &k.shadow},
                  {"textShadow", &k.textShadow}};
    for (auto& e : colors) r.ColorField(*c, e.name, *e.field);
  }
  if (auto* t = r.Section(doc, "type")) {
    auto& y = s.type;
    for (auto [n, f] : {std::pair{"display", &y.display},
                        {"title", &y.title},
                        {"heading", &y.heading},
                        {"body", &y.body},
                        {"button", &y.button},
                        {"caption", &y.caption}})
      r.Number(*t, "type", n, *f, 8, 300);
  }
  if (auto* sp = r.Section(doc, "spacing")) {
    auto& y = s.spacing;
    for (auto [n, f] : {std::pair{"xs", &y.xs}, {"s", &y.s}, {"m", &y.m}, {"l", &y.l}, {"xl", &y.xl}})
      r.Number(*sp, "spacing", n, *f, 0, 400);
  }
  if (auto* sh = r.Section(doc, "shape")) {
    auto& y = s.shape;
    for (auto [n, f] : {std::pair{"radiusSmall", &y.radiusSmall},
                        {"radius", &y.radius},
                        {"radiusLarge", &y.radiusLarge},
                        {"buttonHeight", &y.buttonHeight},
                        {"buttonMinWidth", &y.buttonMinWidth},
                        {"iconButton", &y.iconButton},
                        {"iconSize", &y.iconSize},
                        {"shadowBlur", &y.shadowBlur},
                        {"shadowOffset", &y.shadowOffset},
                        {"outline", &y.outline},
                        {"focusWidth", &y.focusWidth}})
      r.Number(*sh, "shape", n, *f, 0, 1000);
  }
  if (!error.empty()) return false;
  out = s;
  return true;
}

std::string DefaultUiStylePath() { return (DefaultContentDir() / "style" / "ui_style.json").string(); }

const UiStyle& GameStyle() {
  static const UiStyle style = [] {
    UiStyle s;
    std::string error;
    if (!LoadUiStyle(DefaultUiStylePath(), s, error)) log::Error("style: ", error, "; using built-in values");
    return s;
  }();
  return style;
}

}  // namespace ridgeline
