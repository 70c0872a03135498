#pragma once
// Builders for the game's controls in its own look, so every screen is assembled the same way.
// Each returns the new control; its object carries a RectTransform placed with `Place` semantics
// (anchor = pivot, position from the anchor, size).

#include <string>

#include "content/style/ui_style.h"
#include "platform/scene/engine.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_icons.h"

namespace ridgeline::kit {

enum class Tone { Primary, Secondary, Accent, Danger, Neutral };

struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f, 100.0f};
};

class UiKit {
 public:
  UiKit(Engine& engine, const UiStyle& style) : engine_(engine), style_(style) {}
  const UiStyle& Style() const { return style_; }
  Engine& GetEngine() const { return engine_; }

  // A root canvas object (1920x1080 reference).
  SceneObject* Canvas(const std::string& name, int sortOrder = 0);
  // An empty laid-out node.
  SceneObject* Node(SceneObject* parent, const std::string& name, const Place& p);
  // Full-size sky gradient.
  ui::Image* Background(SceneObject* parent);
  // White rounded card with a soft shadow.
  ui::Image* Panel(SceneObject* parent, const std::string& name, const Place& p);
  ui::Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
                  ui::Color color, const Place& p, ui::TextAlign align = ui::TextAlign::Center,
                  bool bold = true);
  // Chunky arcade button: a darker lip under a gradient face, bold label, optional icon on the left.
  ui::Button* Button(SceneObject* parent, const std::string& name, const std::string& label, Tone tone,
                     const Place& p, std::optional<ui::Icon> icon = std::nullopt);
  // Square button with an icon only.
  ui::Button* IconButton(SceneObject* parent, const std::string& name, ui::Icon icon, Tone tone,
                         const Place& p);
  // Check box with a label to its right.
  ui::Toggle* CheckBox(SceneObject* parent, const std::string& name, const std::string& label, bool on,
                       const Place& p);
  // Tab of a segmented control; put several in one ToggleGroup.
  ui::Toggle* Tab(SceneObject* parent, const std::string& name, const std::string& label,
                  ui::ToggleGroup* group, const Place& p);
  ui::Slider* Slider(SceneObject* parent, const std::string& name, float min, float max, float value,
                     const Place& p);
  ui::Scrollbar* Scrollbar(SceneObject* parent, const std::string& name, bool horizontal, const Place& p);
  // Scroll view with a masked viewport; children go under `Content()` of the returned view.
  ui::ScrollView* ScrollView(SceneObject* parent, const std::string& name, const Place& p, Vec2 contentSize,
                             bool horizontal, bool vertical);
  // Rounded bar with a green fill.
  ui::Image* ProgressBar(SceneObject* parent, const std::string& name, float fill, const Place& p);
  // Coin or gem count in a pill, as the wallet shows it.
  ui::Text* CurrencyPill(SceneObject* parent, const std::string& name, ui::Icon icon,
                         const std::string& amount, const Place& p);
  ui::IconImage* IconView(SceneObject* parent, const std::string& name, ui::Icon icon, const Place& p,
                          ui::Color color = ui::Color());
  ui::Joystick* Joystick(SceneObject* parent, const std::string& name, const Place& p);
  // A dimmed full-screen overlay with a card, title, message and buttons, shown by the flag "show".
  struct Popup {
    SceneObject* root;
    ui::Animator* animator;
    ui::Text* title;
    ui::Text* message;
    ui::Button* accept;
    ui::Button* decline;  // null for one-button popups
  };
  Popup MakePopup(SceneObject* parent, const std::string& name, const std::string& title,
                  const std::string& message, const std::string& acceptLabel,
                  const std::string& declineLabel);

  ui::Color ToneColor(Tone t) const;
  ui::Color ToneDark(Tone t) const;

 private:
  SceneObject* Make(SceneObject* parent, const std::string& name, const Place& p);
  ui::Image* FocusRing(SceneObject* control, float radius);
  Engine& engine_;
  const UiStyle& style_;
};

// A rounded rectangle shaded from `top` to `bottom` that takes no taps: the art of cards and badges.
ui::Image* GradientImage(SceneObject* o, ui::Color top, ui::Color bottom, float radius);

}  // namespace ridgeline::kit
