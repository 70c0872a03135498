#pragma once
// Small pieces the menu's screens share: the screen frame with its title and back button, cards,
// price tags, and the text of a key.

#include <functional>
#include <string>

#include "content/screens/scenery.h"
#include "content/ui_kit.h"

namespace ridgeline::screens {

// A full-size screen under `parent`, with a CanvasGroup (for interactivity) and optionally the menu's
// painted sky behind it (screens that hide the 3D stage).
SceneObject* MenuScreenRoot(kit::UiKit& kit, SceneObject* parent, const std::string& name, bool opaque);
// A title in the top bar's row, left of the wallet.
ui::Text* ScreenTitle(kit::UiKit& kit, SceneObject* screen, const std::string& text);
// The round back arrow at the top left ("BackButton" under `screen`).
ui::Button* BackButton(kit::UiKit& kit, SceneObject* screen, std::function<void()> onClick);
// A white rounded card.
ui::Image* Card(kit::UiKit& kit, SceneObject* parent, const std::string& name, const kit::Place& p);
// An icon and an amount side by side in one line (coin prices, gem prices).
ui::Text* PriceTag(kit::UiKit& kit, SceneObject* parent, const std::string& name, ui::Icon icon, float height,
                   const kit::Place& p, ui::Color textColor);
// A dark pill with a lock and a word.
SceneObject* LockBadge(kit::UiKit& kit, SceneObject* parent, const std::string& text, const kit::Place& p);
// Every button's label child ("Face/Label"), to rewrite it.
ui::Text* ButtonLabel(ui::Button* button);

}  // namespace ridgeline::screens
