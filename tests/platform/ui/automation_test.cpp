#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/animator.h"
#include "platform/ui/ui_automation.h"
#include "ui_fixture.h"

namespace ridgeline::ui {
namespace {

using ::testing::HasSubstr;

class AutomationTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    SceneObject* store = Box(canvas, "Store", {0, 0, 1920, 1080});
    buy = MakeButton(store, "Buy", {100, 100, 300, 120});
    buy->onClick.AddListener([this] { ++buys; });
    SceneObject* garage = Box(canvas, "Garage", {0, 0, 1920, 1080});
    MakeButton(garage, "Buy", {100, 400, 300, 120});
    label = Box(store, "Price", {500, 100, 300, 80})->AddComponent<Text>();
    label->SetText("<color=#FFD23F>25,000</color> coins");
  }
  UiAutomation bot{engine(), ui};
  Button* buy = nullptr;
  Text* label = nullptr;
  int buys = 0;
};

TEST_F(AutomationTest, NamesMustPickExactlyOneObject) {
  UiResult r = bot.Click("Buy");
  EXPECT_FALSE(r);
  EXPECT_THAT(r.message, HasSubstr("matches 2 objects"));
  EXPECT_THAT(r.message, HasSubstr("Canvas/Store/Buy"));
  EXPECT_THAT(r.message, HasSubstr("Canvas/Garage/Buy"));
  EXPECT_TRUE(bot.Click("Store/Buy")) << "a path suffix settles it";
  EXPECT_EQ(buys, 1);
  UiResult missing = bot.Click("Bu");
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.message, HasSubstr("no object named 'Bu'"));
  EXPECT_THAT(missing.message, HasSubstr("Canvas/Store/Buy"));
  EXPECT_FALSE(bot.Click("Nothing/Like/This"));
}

TEST_F(AutomationTest, ClickGoesThroughHitTesting) {
  buy->interactable = false;
  EXPECT_THAT(bot.Click("Store/Buy").message, HasSubstr("not interactable"));
  buy->interactable = true;
  SceneObject* popup = Box(canvas, "Popup", {0, 0, 1920, 1080});
  popup->AddComponent<Image>();
  UiResult covered = bot.Click("Store/Buy");
  EXPECT_FALSE(covered);
  EXPECT_THAT(covered.message, HasSubstr("covered by Canvas/Popup"));
  EXPECT_EQ(buys, 0);
  popup->SetActive(false);
  EXPECT_TRUE(bot.Click("Store/Buy"));
  buy->Object().SetActive(false);
  EXPECT_THAT(bot.Click("Store/Buy").message, HasSubstr("not visible"));
}

TEST_F(AutomationTest, ExpectationsReportWhatIsThere) {
  EXPECT_TRUE(bot.ExpectText("Price", "25,000 coins"));
  EXPECT_TRUE(bot.ExpectText("Price", "<color=#FFD23F>25,000</color> coins"));
  UiResult wrong = bot.ExpectText("Price", "30,000 coins");
  EXPECT_FALSE(wrong);
  EXPECT_THAT(wrong.message, HasSubstr("25,000"));
  EXPECT_TRUE(bot.ExpectVisible("Price"));
  EXPECT_FALSE(bot.ExpectHidden("Price"));
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(bot.ExpectHidden("Price"));
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_TRUE(bot.ExpectInteractable("Store/Buy"));
  buy->Object().AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(bot.ExpectInteractable("Store/Buy"));
  EXPECT_TRUE(bot.ExpectNotInteractable("Store/Buy"));
  EXPECT_THAT(bot.ExpectInteractable("Price").message, HasSubstr("not a control"));
}

TEST_F(AutomationTest, KeysNavigateSubmitAndGoBack) {
  EXPECT_TRUE(bot.Focus("Store/Buy"));
  EXPECT_TRUE(bot.Key("Enter"));
  EXPECT_EQ(buys, 1);
  EXPECT_TRUE(bot.Key("Down"));
  EXPECT_EQ(ui.Events().Focused()->Parent()->Name(), "Garage");
  EXPECT_TRUE(bot.Key("Escape"));
  EXPECT_TRUE(ui.Events().BackPressed());
  UiResult bad = bot.Key("F13");
  EXPECT_FALSE(bad);
  EXPECT_THAT(bad.message, HasSubstr("unknown key"));
  EXPECT_THAT(bot.Focus("Price").message, HasSubstr("not a control that takes the focus"));
}

TEST_F(AutomationTest, AxisHoldsTheStickAcrossClicksAndFrames) {
  SceneObject* o = Box(canvas, "Stick", {1500, 700, 200, 200});
  o->AddComponent<Image>();
  auto* stick = o->AddComponent<Joystick>();
  stick->deadZone = 0.1f;
  EXPECT_TRUE(bot.Axis("Stick", 0.5f, -1.0f));
  EXPECT_NEAR(stick->Horizontal(), 0.4472f, 1e-3f);  // (0.5, -1) is outside the rim: clamped to length 1
  EXPECT_NEAR(stick->Vertical(), -0.8944f, 1e-3f);
  EXPECT_TRUE(bot.Click("Store/Buy"));
  Frames(3);
  EXPECT_TRUE(stick->Held());
  EXPECT_TRUE(bot.Axis("Stick", 0.3f, 0.2f));
  EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-3f);
  EXPECT_NEAR(stick->Vertical(), 0.2f, 1e-3f);
  EXPECT_TRUE(bot.Axis("Stick", 0, 0));
  EXPECT_FALSE(stick->Held());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_THAT(bot.Axis("Stick", 2, 0).message, HasSubstr("-1 to 1"));
  EXPECT_THAT(bot.Axis("Price", 1, 0).message, HasSubstr("not an on-screen stick"));
}

TEST_F(AutomationTest, PopupShownByItsFlagCanBeAnsweredOnlyWhenOpen) {
  SceneObject* popup = Box(canvas, "ConfirmPopup", {0, 0, 1920, 1080});
  popup->AddComponent<Image>();
  Button* yes = MakeButton(popup, "Yes", {800, 500, 300, 120});
  int answers = 0;
  yes->onClick.AddListener([&] { ++answers; });
  auto* anim = popup->AddComponent<Animator>();
  AddShowHideStates(*anim, *popup);
  Frames(1);
  EXPECT_TRUE(bot.ExpectHidden("Yes"));
  EXPECT_FALSE(bot.Click("Yes"));
  anim->SetBool("show", true);
  Frames(30);
  EXPECT_TRUE(bot.ExpectVisible("Yes"));
  EXPECT_TRUE(bot.Click("Yes"));
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(bot.Click("Store/Buy")) << "the open popup covers the store";
}

}  // namespace
}  // namespace ridgeline::ui
