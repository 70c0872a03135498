// The level's HUD reads its texts from the string table.
#include "content/level_hud.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

namespace ridgeline::content {
namespace {

// The engine is given the address of the services, which in turn point at the localization.
// Members are destroyed in reverse order, so declaring the engine last makes it go first, while
// both are still alive.
struct HudFixture : ::testing::Test {
  Localization localization;
  Services services;
  Engine engine;
  HudFixture() {
    localization.LoadTables(std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content" / "text");
    services.localization = &localization;
    engine.SetServices(&services);
  }
  // Takes the text found on the named object or below it, which lets a button be named instead of
  // its label. A missing object or text gives a marker string, so the comparison fails with a
  // readable message instead of following a null pointer.
  std::string Shown(const char* object) {
    SceneObject* o = engine.FindObject(object);
    auto* text = o ? o->GetComponentInChildren<ui::Text>(true) : nullptr;
    return text ? text->GetText() : "<no text on " + std::string(object) + ">";
  }
};

TEST_F(HudFixture, EveryFixedLabelShowsItsTextFromTheTable) {
  // Cleared before the build because missing keys are logged while the HUD comes up, and the check
  // below must see only those.
  log::ClearRecent();
  engine.HoldWake();
  BuildLevelHud(engine);
  engine.ReleaseWake();
  EXPECT_EQ(log::RecentText().find("no text"), std::string::npos) << log::RecentText();
  // Rows may share a key: metresShort is shown alone by Metres and after the number by
  // DistanceText, giving "0 m".
  struct Case {
    const char* object;
    const char* key;
    const char* english;
  } cases[] = {
      {"FuelLabel", "hudFuel", "FUEL"},
      {"OutOfFuel", "outOfFuel", "Out of fuel!"},
      {"ResumeButton", "resume", "RESUME"},
      {"RestartButtonPause", "restart", "RESTART"},
      {"PauseHomeButton", "toMenu", "MENU"},
      {"Metres", "metresShort", "m"},
      {"DistanceText", "metresShort", "0 m"},
      {"CollectedMoneyTextLabel", "coins", "Coins"},
      {"StuntsMoneyTextLabel", "stunts", "Stunts"},
      {"AllMoneyTextLabel", "total", "Total"},
      {"BackToMenuBtn", "toMenu", "MENU"},
      {"BurnGaugeCaption", "hudBurn", "BURN"},
      {"SpeedGaugeCaption", "hudSpeed", "SPEED"},
      {"StageText", "stage", "Stage"},
      {"FireButton", "hudFire", "FIRE"},
  };
  // The two cards' titles share a name; each is found under its panel.
  for (auto [panel, english] :
       {std::pair{"PausePanel", "Paused"}, std::pair{"GameOverPanel", "Out of fuel"}}) {
    SceneObject* card = engine.FindObject(panel)->FindChild("Card");
    ASSERT_NE(card, nullptr) << panel;
    EXPECT_EQ(card->FindChild("Title")->GetComponent<ui::Text>()->GetText(), english) << panel;
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.object), c.english) << c.object;
    // Another language's table is what the same label shows then.
    EXPECT_TRUE(localization.HasKey(c.key)) << c.key;
  }
}

TEST_F(HudFixture, ATextMissingFromTheTableIsLoggedAndShowsItsKey) {
  // The "xx" table holds a single key, so one build shows both lookups: resume comes from "xx" and
  // toMenu falls back to English.
  localization.AddTable("xx", {{"resume", "WEITER"}});
  localization.SetLanguage("xx");
  engine.HoldWake();
  BuildLevelHud(engine);
  engine.ReleaseWake();
  EXPECT_EQ(Shown("ResumeButton"), "WEITER");
  EXPECT_EQ(Shown("PauseHomeButton"), "MENU") << "English stands in for a key the language lacks";

  Engine bare;  // no string table at all
  log::ClearRecent();
  bare.HoldWake();
  BuildLevelHud(bare);
  bare.ReleaseWake();
  // Shown() searches the fixture's engine, so the button of this second engine is looked up
  // directly.
  SceneObject* o = bare.FindObject("ResumeButton");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponentInChildren<ui::Text>(true)->GetText(), "resume");
  EXPECT_NE(log::RecentText().find("no text \"resume\""), std::string::npos);
}

}  // namespace
}  // namespace ridgeline::content
