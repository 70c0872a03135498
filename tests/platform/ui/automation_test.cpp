/*
 * Checks the automation layer that drives and inspects the interface by object name, as a player
 * or a script would. Commands such as Click, Key and Axis act on the scene, and the tests confirm
 * the effect through click counters, the focus or the stick itself; the expectations and Describe
 * only report what is on screen. Failures come back as a UiResult that converts to false and
 * carries a message, and the tests pin the parts of that message that explain the refusal. The
 * shared scene has two buttons with the same name on purpose, so a bare name can be ambiguous.
 */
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
    // This second "Buy" has no listener, so the buys counter moves only for the button in Store.
    // Garage spans the same area as Store but is given no Image, and clicks on Store/Buy still get
    // through.
    MakeButton(garage, "Buy", {100, 400, 300, 120});
    label = Box(store, "Price", {500, 100, 300, 80})->AddComponent<Text>();
    label->SetText("<color=#FFD23F>25,000</color> coins");
  }
  // Base classes are constructed before members, so the fixture's engine and interface exist by
  // the time this initializer uses them.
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
  // A part of a name is not a match: "Bu" finds nothing, but the message offers existing paths to
  // correct it.
  UiResult missing = bot.Click("Bu");
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.message, HasSubstr("no object named 'Bu'"));
  EXPECT_THAT(missing.message, HasSubstr("Canvas/Store/Buy"));
  EXPECT_FALSE(bot.Click("Nothing/Like/This"));
}

TEST_F(AutomationTest, ClickGoesThroughHitTesting) {
  // Each refusal has its own cause and message: first the button's own flag, then something drawn
  // over it, then the button being inactive. The cause is undone before the next one is set up, so
  // the messages cannot mix.
  buy->interactable = false;
  EXPECT_THAT(bot.Click("Store/Buy").message, HasSubstr("not interactable"));
  buy->interactable = true;
  SceneObject* popup = Box(canvas, "Popup", {0, 0, 1920, 1080});
  // The Image is what makes the popup catch the click at the button's position.
  popup->AddComponent<Image>();
  UiResult covered = bot.Click("Store/Buy");
  EXPECT_FALSE(covered);
  EXPECT_THAT(covered.message, HasSubstr("covered by Canvas/Popup"));
  // Neither refused click reached the listener; a click that reported failure but still fired
  // would show up here.
  EXPECT_EQ(buys, 0);
  popup->SetActive(false);
  EXPECT_TRUE(bot.Click("Store/Buy"));
  buy->Object().SetActive(false);
  EXPECT_THAT(bot.Click("Store/Buy").message, HasSubstr("not visible"));
}

TEST_F(AutomationTest, ExpectationsReportWhatIsThere) {
  EXPECT_TRUE(bot.ExpectText("Price", "25,000 coins"));
  // The expected text may be given with its color tags or without them; both match the same label.
  EXPECT_TRUE(bot.ExpectText("Price", "<color=#FFD23F>25,000</color> coins"));
  UiResult wrong = bot.ExpectText("Price", "30,000 coins");
  EXPECT_FALSE(wrong);
  EXPECT_THAT(wrong.message, HasSubstr("25,000"));
  EXPECT_TRUE(bot.ExpectVisible("Price"));
  EXPECT_FALSE(bot.ExpectHidden("Price"));
  // Turning off the canvas hides the label although the label's own object stays active.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(bot.ExpectHidden("Price"));
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_TRUE(bot.ExpectInteractable("Store/Buy"));
  // The button's own interactable flag stays true here; the group on the same object is enough to
  // block it.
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
  // Both buttons are named "Buy", so the parent's name tells which has the focus. Garage's button
  // is at y = 400, below Store's at y = 100 in the same column.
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
  // The click and the three frames must not let go of the stick, so a script can steer and press
  // buttons together.
  EXPECT_TRUE(bot.Click("Store/Buy"));
  Frames(3);
  EXPECT_TRUE(stick->Held());
  // The length of (0.3, 0.2) is about 0.36, inside the rim and beyond the dead zone of 0.1, so it
  // reads back unchanged.
  EXPECT_TRUE(bot.Axis("Stick", 0.3f, 0.2f));
  EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-3f);
  EXPECT_NEAR(stick->Vertical(), 0.2f, 1e-3f);
  // print-ui reads both axes: a steering stick's reading is sideways.
  std::vector<ControlInfo> rows;
  ASSERT_TRUE(bot.Describe("Stick", rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "stick");
  ASSERT_TRUE(rows[0].reading);
  EXPECT_NEAR(rows[0].reading->x, 0.3f, 1e-3f);
  EXPECT_NEAR(rows[0].reading->y, 0.2f, 1e-3f);
  // Zero on both axes releases the stick, not merely centers it, so Held turns false.
  EXPECT_TRUE(bot.Axis("Stick", 0, 0));
  EXPECT_FALSE(stick->Held());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  // A single value beyond the range is refused, unlike (0.5, -1) above, where each value is in
  // range and only the combined length is clamped.
  EXPECT_THAT(bot.Axis("Stick", 2, 0).message, HasSubstr("-1 to 1"));
  EXPECT_THAT(bot.Axis("Price", 1, 0).message, HasSubstr("not an on-screen stick"));
}

TEST_F(AutomationTest, PopupShownByItsFlagCanBeAnsweredOnlyWhenOpen) {
  SceneObject* popup = Box(canvas, "ConfirmPopup", {0, 0, 1920, 1080});
  popup->AddComponent<Image>();
  Button* yes = MakeButton(popup, "Yes", {800, 500, 300, 120});
  int answers = 0;
  yes->onClick.AddListener([&] { ++answers; });
  // The animator sits on the popup itself, so the popup stays active while hidden; the button
  // inside must still count as hidden and refuse the click.
  auto* anim = popup->AddComponent<Animator>();
  AddShowHideStates(*anim, *popup);
  Frames(1);
  EXPECT_TRUE(bot.ExpectHidden("Yes"));
  EXPECT_FALSE(bot.Click("Yes"));
  anim->SetBool("show", true);
  // Lets the opening tween finish, so that the popup is fully shown before it is answered.
  Frames(30);
  EXPECT_TRUE(bot.ExpectVisible("Yes"));
  EXPECT_TRUE(bot.Click("Yes"));
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(bot.Click("Store/Buy")) << "the open popup covers the store";
}

// What print-ui reports: each control once, with its own label, its value and where it is on screen.
TEST_F(AutomationTest, DescribeListsControlsAsShown) {
  // This local label hides the fixture's member of the same name; the price text is left as SetUp
  // made it.
  auto* label = Box(&buy->Object(), "Label", {0, 0, 300, 120})->AddComponent<Text>();
  label->SetText("<b>BUY</b>\nNOW");
  SceneObject* fuel = Box(canvas, "FuelBar", {100, 700, 400, 40});
  auto* fill = fuel->AddComponent<Image>();
  // The fill method is what sets this image apart from the plain one below: it is reported as a
  // bar with the fill amount as its value, while the plain image gets no row.
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.25f;
  Box(canvas, "Plain", {0, 0, 10, 10})->AddComponent<Image>();  // a backdrop, not a control
  SceneObject* hidden = Box(canvas, "Hidden", {0, 0, 100, 100});
  hidden->AddComponent<Text>()->SetText("secret");
  hidden->SetActive(false);
  buy->Select();

  std::vector<ControlInfo> rows;
  ASSERT_TRUE(bot.Describe("", rows));
  // Finds a row by its full path, or null when the object was not listed. The pointers refer into
  // rows, so b, price and bar must not be used after the next Describe refills it.
  auto row = [&](const std::string& path) -> const ControlInfo* {
    for (auto& r : rows)
      if (r.path == path) return &r;
    return nullptr;
  };
  const ControlInfo* b = row("Canvas/Store/Buy");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, "button");
  EXPECT_EQ(b->text, "BUY NOW") << "tags dropped, lines joined";
  EXPECT_TRUE(b->interactable);
  EXPECT_TRUE(b->focused);
  EXPECT_FLOAT_EQ(b->rect.x, 100);
  EXPECT_FLOAT_EQ(b->rect.w, 300);
  EXPECT_EQ(row("Canvas/Store/Buy/Label"), nullptr) << "a button's label is part of the button's row";
  const ControlInfo* price = row("Canvas/Store/Price");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->kind, "label");
  EXPECT_EQ(price->value, std::nullopt) << "'25,000 coins' is a sentence, not a counter";
  const ControlInfo* bar = row("Canvas/FuelBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->kind, "bar");
  ASSERT_TRUE(bar->value);
  EXPECT_FLOAT_EQ(static_cast<float>(*bar->value), 0.25f);
  EXPECT_EQ(row("Canvas/Plain"), nullptr);
  EXPECT_EQ(row("Canvas/Hidden"), nullptr);

  // A name narrows the report to the controls under that object. The size of 1 also shows that the
  // earlier rows were replaced, not added to.
  ASSERT_TRUE(bot.Describe("Garage", rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].path, "Canvas/Garage/Buy");
  EXPECT_FALSE(bot.Describe("Nowhere", rows));
}

TEST_F(AutomationTest, CountersReadAsNumbers) {
  // An empty value means the text must not be read as a number at all, which differs from reading
  // as 0. A grouping comma, a leading x or a short unit is accepted: "12,500" gives 12500 and "557
  // m" gives 557, while "1 / 6" holds two numbers and gives none.
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"12,500", 12500}, {"557 m", 557},       {"x2", 2},
               {"-3", -3},        {"0.5", 0.5},         {"1 / 6", {}},
               {"PLAY", {}},      {"25,000 coins", {}}, {"Level 3 of 4", {}}};
  Text* t = Box(canvas, "Counter", {0, 900, 300, 80})->AddComponent<Text>();
  for (const Case& c : cases) {
    t->SetText(c.text);
    std::vector<ControlInfo> rows;
    ASSERT_TRUE(bot.Describe("Counter", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, c.value) << c.text;
  }
}

TEST_F(AutomationTest, ClickTextPressesTheOneButtonReadingIt) {
  // The button is found through the text of a label beneath it, not through its object name.
  Box(&buy->Object(), "Label", {0, 0, 300, 120})->AddComponent<Text>()->SetText("BUY");
  Button* other = MakeButton(canvas, "Other", {600, 600, 300, 120});
  Text* sell = Box(&other->Object(), "Label", {0, 0, 300, 120})->AddComponent<Text>();
  sell->SetText("SELL");
  int sells = 0;
  other->onClick.AddListener([&] { ++sells; });
  EXPECT_TRUE(bot.ClickText("BUY"));
  EXPECT_EQ(buys, 1);
  UiResult none = bot.ClickText("Buy");
  EXPECT_FALSE(none) << "labels match as written";
  EXPECT_THAT(none.message, HasSubstr("\"BUY\""));
  EXPECT_THAT(none.message, HasSubstr("\"SELL\""));
  // Now two buttons read "BUY", and the click must be refused rather than go to either one.
  sell->SetText("BUY");
  UiResult two = bot.ClickText("BUY");
  EXPECT_FALSE(two);
  EXPECT_THAT(two.message, HasSubstr("2 buttons"));
  other->interactable = false;
  EXPECT_TRUE(bot.ClickText("BUY")) << "a button that cannot be pressed is no candidate";
  // Two in total, one for each successful click: the refused clicks in between pressed nothing.
  EXPECT_EQ(buys, 2);
  EXPECT_EQ(sells, 0);
}

}  // namespace
}  // namespace ridgeline::ui
