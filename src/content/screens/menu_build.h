#pragma once
// What the builders of the menu's screens share while the menu is assembled (menu_screen.cpp and the
// screens it leads to).

#include <filesystem>
#include <optional>
#include <string>

#include "content/screens/menu_screen.h"
#include "content/screens/menu_stage.h"
#include "platform/ui/ui.h"

namespace ridgeline::screens {

struct MenuBuild {
  Engine& engine;
  kit::UiKit& kit;
  const MenuContent& content;
  SceneObject* screens = nullptr;  // parent of every screen
  MenuAnimator* menu = nullptr;
  ConfirmPopup* confirm = nullptr;
  InfoPopup* info = nullptr;
  VehicleSelector* selector = nullptr;
  MenuStage stage;
};

// Each returns its screen's root; the stage number it belongs to is in menu_screen.h.
SceneObject* BuildWorldScreen(MenuBuild& b);
// A world card's picture from its PNG; nothing, and why in the log, when it cannot be shown (the card
// then shows the world's sky colours).
std::optional<ui::Sprite> WorldThumbnail(Engine& engine, const std::filesystem::path& file,
                                         const std::string& world);
struct GarageScreen {
  SceneObject* root = nullptr;
  std::vector<UpgradePanel*> panels;
  ui::Button* play = nullptr;
};
GarageScreen BuildGarageScreen(MenuBuild& b);
SceneObject* BuildStoreScreen(MenuBuild& b, ui::Button** coinsEntry, ui::Button** gemsEntry);
SceneObject* BuildCustomizeScreen(MenuBuild& b);

}  // namespace ridgeline::screens

namespace ridgeline::screens {

// Runs `onShown` each time its object becomes active (a screen coming up redraws what it shows).
class ShownHook : public Component {
 public:
  std::function<void()> onShown;
  void OnEnable() override {
    if (onShown) onShown();
  }
};

}  // namespace ridgeline::screens
