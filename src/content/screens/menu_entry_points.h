#pragma once
// The main menu's entry points for screens that live elsewhere: the daily rewards, the prize wheel,
// the settings and the advert banner. The menu builds a button (or, for the banner, an empty slot) for
// each and hands it to the screen registered for that entry point, once, while the menu is built.
//
//   // before the scene "Menu" loads (RegisterGameScenes is a good place):
//   screens::RegisterMenuEntry(screens::MenuEntry::DailyRewards, [](const screens::MenuEntryContext& c) {
//     SceneObject* screen = BuildDailyRewardsScreen(c.engine, c.kit, c.overlay);
//     c.button->onClick.AddPersistentListener([screen] { screen->SetActive(true); });
//   });
//
// Objects, all under the menu root "Menu" (so they hide with the menu during a run):
//   "DailyRewardsButton", "FortuneWheelButton", "SettingsButton" — the buttons (`MenuEntryContext::button`);
//   "BannerSlot" — bottom-left, 728 x 120 canvas units, empty (`MenuEntryContext::slot`);
//   "Overlays" — a canvas above every menu screen for popups and full screens (`MenuEntryContext::overlay`).
// A button whose entry point has no screen registered says so in the info popup when pressed.
// Registering an entry point again replaces the earlier screen; `ClearMenuEntries` forgets them all.

#include <functional>

#include "content/ui_kit.h"

namespace ridgeline::screens {

enum class MenuEntry { DailyRewards, FortuneWheel, Settings, Banner };

struct MenuEntryContext {
  Engine& engine;
  kit::UiKit& kit;
  SceneObject* menuRoot;  // "Menu"
  SceneObject* overlay;   // "Overlays": sorted above the menu's screens
  ui::Button* button;     // the entry point's button; null for the banner
  SceneObject* slot;      // the banner's slot; null for the buttons
};

using MenuEntryBuilder = std::function<void(const MenuEntryContext&)>;

void RegisterMenuEntry(MenuEntry entry, MenuEntryBuilder build);
bool HasMenuEntry(MenuEntry entry);
void ClearMenuEntries();
// Run by the menu for each entry point it has built.
void BuildMenuEntry(MenuEntry entry, const MenuEntryContext& context);

}  // namespace ridgeline::screens
