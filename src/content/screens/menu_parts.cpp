/*
 * Builds the pieces that the menu's screens have in common, so their looks and object names stay
 * the same from screen to screen. Sizes inside a piece are derived from the place or height passed
 * in. The object names matter as much as the looks, because other code finds "BackButton" and
 * "Face/Label" by name.
 */
#include "content/screens/menu_parts.h"

namespace ridgeline::screens {

using ui::Color;

// The hills are added before the caller's own content, so whatever is put on the screen later lies
// over them. A screen that is not opaque gets no backdrop and no tap blocker.
SceneObject* MenuScreenRoot(kit::UiKit& kit, SceneObject* parent, const std::string& name, bool opaque) {
  SceneObject* screen = kit.Node(parent, name, {});
  screen->GetComponent<ui::RectTransform>()->Stretch();
  screen->AddComponent<ui::CanvasGroup>();
  if (opaque) {
    auto* bg = kit.Background(screen);
    bg->raycastTarget = true;  // nothing behind an opaque screen takes taps
    Hills(kit, screen, "HillsFar", 300, 30, {Color::Hex(0xB4E59A), Color::Hex(0x94D27E)}, 60);
    Hills(kit, screen, "HillsNear", 190, 24, {Color::Hex(0x74CC5A), Color::Hex(0x4FA944)}, -240);
  }
  return screen;
}

ui::Text* ScreenTitle(kit::UiKit& kit, SceneObject* screen, const std::string& text) {
  auto* t = kit.Label(screen, "Title", text, 64, kit.Style().colors.textLight,
                      {{0, 0}, {200, 34}, {1000, 96}}, ui::TextAlign::Left);
  t->style.wrap = false;
  t->outlineWidth = 4;
  t->outlineColor = Color::Hex(0x1C4F9C);
  t->shadowColor = Color::Hex(0x0B1E40, 0.35f);
  t->shadowOffset = {0, 5};
  return t;
}

ui::Button* BackButton(kit::UiKit& kit, SceneObject* screen, std::function<void()> onClick) {
  auto* b = kit.IconButton(screen, "BackButton", ui::Icon::ArrowLeft, kit::Tone::Secondary,
                           {{0, 0}, {44, 30}, {120, 120}});
  b->onClick.AddPersistentListener(std::move(onClick));
  return b;
}

ui::Image* Card(kit::UiKit& kit, SceneObject* parent, const std::string& name, const kit::Place& p) {
  auto* c = kit.Panel(parent, name, p);
  c->cornerRadius = 34;
  return c;
}

ui::Text* PriceTag(kit::UiKit& kit, SceneObject* parent, const std::string& name, ui::Icon icon, float height,
                   const kit::Place& p, ui::Color textColor) {
  SceneObject* o = kit.Node(parent, name, p);
  kit.IconView(o, "Icon", icon, {{0, 0.5f}, {0, 0}, {height, height}});
  // The amount starts 10 units after the icon and takes the rest of the width, so the place must
  // be wider than `height` + 10. The text is empty until the caller fills it.
  auto* t = kit.Label(o, "Amount", "", height * 0.8f, textColor,
                      {{0, 0.5f}, {height + 10, 0}, {p.size.x - height - 10, height}}, ui::TextAlign::Left);
  t->style.wrap = false;
  t->style.bestFit = true;
  return t;
}

SceneObject* LockBadge(kit::UiKit& kit, SceneObject* parent, const std::string& text, const kit::Place& p) {
  SceneObject* o = kit.Node(parent, "Lock", p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = Color::Hex(0x1F2B45, 0.85f);
  bg->cornerRadius = p.size.y * 0.5f;
  bg->shadowBlur = 12;
  bg->shadowOffset = {0, 5};
  bg->shadowColor = kit.Style().colors.shadow;
  bg->raycastTarget = false;
  // Everything scales with the pill's height. For a 300 x 84 pill the icon is about 52 and the
  // text gets 300 - 52 - 50, about 197.
  float s = p.size.y * 0.62f;
  kit.IconView(o, "Icon", ui::Icon::Lock, {{0, 0.5f}, {p.size.y * 0.3f, 0}, {s, s}},
               kit.Style().colors.focus);
  auto* t = kit.Label(o, "Text", text, p.size.y * 0.42f, kit.Style().colors.textLight,
                      {{1, 0.5f}, {-p.size.y * 0.35f, 0}, {p.size.x - s - p.size.y * 0.6f, p.size.y}});
  t->style.wrap = false;
  t->style.bestFit = true;
  return o;
}

// Gives null for a null button or one without that child, so callers test the result.
ui::Text* ButtonLabel(ui::Button* button) {
  SceneObject* l = button ? button->Object().FindChild("Face/Label") : nullptr;
  return l ? l->GetComponent<ui::Text>() : nullptr;
}

}  // namespace ridgeline::screens
