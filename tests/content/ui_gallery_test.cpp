// The gallery built headless: the kit's controls are wired the way screens expect.
#include "content/ui_gallery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "content/style/ui_style.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {
namespace {

using ::testing::HasSubstr;

// GoogleTest constructs the fixture anew for each test, so a toggle or slider moved in one test is
// back at its starting state in the next.
class GalleryTest : public ::testing::Test {
 protected:
  GalleryTest()
      : engine(std::make_unique<Engine>()), ui(*engine, ui::UiSystem::Options{false}), bot(*engine, ui) {
    engine->AddSystem(&ui);
    engine->RegisterScene("UiGallery", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                          BuildUiGallery(e, s);
                                        }});
    engine->LoadSceneNow("UiGallery");
    // A third of a second of game time passes, so tests act on a scene that has already been
    // updated.
    for (int i = 0; i < 20; ++i) engine->Frame(1.0f / 60);
  }
  // Members are destroyed in reverse order, which would end ui before the engine that holds its
  // address from AddSystem. Resetting the engine here ends it first.
  ~GalleryTest() override { engine.reset(); }
  // Takes a name or a path such as "TabWorlds/Label". An object that is not found records a
  // failure and gives null.
  template <typename T>
  T* Get(const std::string& name) {
    SceneObject* o = nullptr;
    EXPECT_TRUE(bot.Find(name, o)) << name;
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Declaration order matters: ui is constructed from the engine, and bot from both.
  std::unique_ptr<Engine> engine;
  ui::UiSystem ui;
  ui::UiAutomation bot;
};

TEST_F(GalleryTest, ControlsRespondAsTheyShow) {
  EXPECT_TRUE(bot.Click("PlayButton"));
  // The click must be refused with a reason, not silently ignored.
  EXPECT_THAT(bot.Click("PlayDisabled").message, HasSubstr("not interactable"));
  auto* tabs = Get<ui::ToggleGroup>("Tabs");
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->ActiveToggle()->Object().Name(), "TabCars");
  EXPECT_TRUE(bot.Click("TabWorlds"));
  EXPECT_EQ(tabs->ActiveToggle()->Object().Name(), "TabWorlds");
  EXPECT_EQ(Get<ui::Text>("TabWorlds/Label")->color, GameStyle().colors.textLight);
  EXPECT_EQ(Get<ui::Text>("TabCars/Label")->color, GameStyle().colors.textOnNeutral);

  auto* sound = Get<ui::Toggle>("SoundToggle");
  EXPECT_TRUE(sound->IsOn());
  EXPECT_TRUE(bot.Click("SoundToggle"));
  EXPECT_FALSE(sound->IsOn());
  EXPECT_TRUE(bot.ExpectHidden("SoundToggle/Box/Checkmark"));

  auto* volume = Get<ui::Slider>("VolumeSlider");
  // The drag goes far to the left, and the value must end at exactly 0, not below it.
  EXPECT_TRUE(bot.Drag("VolumeSlider", {-2000, 0}));
  EXPECT_FLOAT_EQ(volume->Value(), 0.0f);
  EXPECT_TRUE(bot.ExpectVisible("ConfirmPopup/Card/Accept"));
  EXPECT_TRUE(bot.ExpectText("GemsPill", "250"));
}

TEST_F(GalleryTest, RemoteMovesThroughTheButtons) {
  EXPECT_TRUE(bot.Focus("PlayButton"));
  EXPECT_TRUE(bot.Key("Down"));
  EXPECT_EQ(ui.Events().Focused()->Name(), "PlayPressed");
  EXPECT_TRUE(bot.Key("Right"));
  EXPECT_NE(ui.Events().Focused()->Name(), "PlayPressed") << "a control to the right takes the focus";
}

TEST_F(GalleryTest, HorizontalListScrollsAndItsBarFollows) {
  auto* list = Get<ui::ScrollView>("VehicleList");
  auto* bar = Get<ui::Scrollbar>("VehicleListBar");
  // Pulling the content left moves the view towards the right end, so the normalized position
  // rises.
  EXPECT_TRUE(bot.Drag("VehicleList", {-300, 0}));
  EXPECT_GT(list->HorizontalNormalizedPosition(), 0.5f);
  EXPECT_FLOAT_EQ(bar->Value(), list->HorizontalNormalizedPosition());
}

}  // namespace
}  // namespace ridgeline
