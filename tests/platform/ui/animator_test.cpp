/*
 * Checks the animator by the state it reports and the pose it leaves on scene objects. Most cases
 * set a flag or a number, let frames of a chosen length pass, and then read alpha, position, scale
 * or visibility; one calls Play and Step directly to control the time exactly. The shared panel is
 * driven by an animator on the canvas, so deactivating the panel does not stop it, while a later
 * popup carries its own animator and has to hide another way. The last test checks the easing
 * curves alone.
 */
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ridgeline::ui {
namespace {

class AnimatorTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    panel = Box(canvas, "Panel", {100, 100, 800, 600});
    animator = canvas->AddComponent<Animator>();
    AddShowHideStates(*animator, *panel, {0.5f, 100.0f, 0.2f, false});
    // The first test relies on this frame: it expects the panel to be hidden and inactive before
    // any flag is set.
    Frames(1);
  }
  float Alpha() const { return panel->GetComponent<CanvasGroup>()->alpha; }
  SceneObject* panel = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ShowFlagTweensThePanelInAndOut) {
  // A state answers to its name with or without the "Base Layer." prefix; both forms are used
  // below.
  EXPECT_TRUE(animator->IsInState("Base Layer.hidden"));
  EXPECT_FALSE(panel->ActiveSelf());
  animator->SetBool("show", true);
  Frames(1, 0.05f);
  EXPECT_TRUE(animator->IsInState("show"));
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_TRUE(panel->ActiveSelf()) << "appears as the tween starts";
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 1.0f);
  // The panel rests at y = 100 and is set up with an offset of 100, so partway through the tween y
  // lies strictly between 100 and 200.
  float midY = panel->GetComponent<RectTransform>()->anchoredPosition.y;
  EXPECT_GT(midY, 100.0f);
  EXPECT_LT(midY, 200.0f);
  Frames(10, 0.05f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition.y, 100.0f);
  EXPECT_TRUE(panel->GetComponent<CanvasGroup>()->interactable);

  animator->SetBool("show", false);
  Frames(1, 0.05f);
  EXPECT_TRUE(panel->ActiveSelf()) << "stays on screen while it fades";
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>()->interactable) << "a closing panel takes no more taps";
  Frames(10, 0.05f);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(AnimatorTest, RunsWhileTheWorldIsPaused) {
  // With the time scale at 0, the 20 frames of 0.05 s must still advance the animator, or the
  // panel would never appear in a paused game.
  engine().GetTime().timeScale = 0;
  animator->SetBool("show", true);
  Frames(20, 0.05f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(AnimatorTest, PlayStartsAStateFromItsBeginning) {
  SceneObject* badge = Box(canvas, "Badge", {0, 0, 50, 50});
  auto* anim = badge->AddComponent<Animator>();
  anim->AddState("Base Layer.idle");
  anim->AddState("Base Layer.pulse").Track(*badge, AnimProperty::Scale, {{0, 1}, {1, 2}}, Ease::Linear);
  ASSERT_TRUE(anim->Play("pulse"));
  // Linear keys of 1 at 0 s and 2 at 1 s give a scale of 1.5 after half a second.
  anim->Step(0.5f);
  EXPECT_NEAR(badge->LocalScale().x, 1.5f, 1e-4f);
  // Playing the current state again rewinds it and applies its first pose at once: the scale is 1
  // without another Step.
  ASSERT_TRUE(anim->Play("Base Layer.pulse"));
  EXPECT_NEAR(badge->LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(anim->StateTime(), 0.0f);
  EXPECT_FALSE(anim->Play("Base Layer.missing"));
  EXPECT_TRUE(anim->IsInState("pulse"));
  anim->Step(5.0f);  // a finished state holds its last pose
  EXPECT_NEAR(badge->LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, DisablingKeepsStateUnlessToldOtherwise) {
  animator->SetBool("show", true);
  Frames(10, 0.05f);
  animator->SetEnabled(false);
  animator->SetBool("show", false);
  Frames(10, 0.05f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "a disabled state machine does not run";
  // The flag is true again before the animator resumes, so the next frame finds nothing to change
  // and alpha stays at 1.
  animator->SetBool("show", true);
  animator->SetEnabled(true);
  Frames(1, 0.05f);
  EXPECT_TRUE(animator->IsInState("show"));
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);

  // With this off, disabling and enabling goes back to the hidden state and clears the flag, with
  // no frame in between.
  animator->keepStateOnDisable = false;
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  EXPECT_TRUE(animator->IsInState("hidden"));
  EXPECT_FALSE(animator->GetBool("show"));
}

class ScreensTest : public testing::UiFixture {};

TEST_F(ScreensTest, StageSwitchesMenuScreens) {
  std::vector<SceneObject*> screens;
  for (const char* n : {"Main", "Vehicles", "Worlds"}) screens.push_back(Box(canvas, n, {0, 0, 1920, 1080}));
  auto* anim = canvas->AddComponent<Animator>();
  AddStageStates(*anim, screens, 0.2f);
  Frames(1);
  EXPECT_TRUE(screens[0]->ActiveSelf());
  EXPECT_FALSE(screens[1]->ActiveSelf());
  // Stages count from 0 in list order, so 2 is "Worlds"; 30 frames of 0.02 s give the switch 0.6 s
  // to finish.
  anim->SetInteger("stage", 2);
  Frames(30, 0.02f);
  EXPECT_TRUE(anim->IsInState("Base Layer.stage2"));
  EXPECT_FALSE(screens[0]->ActiveSelf());
  EXPECT_TRUE(screens[2]->ActiveSelf());
  EXPECT_FLOAT_EQ(screens[2]->GetComponent<CanvasGroup>()->alpha, 1.0f);
  anim->SetInteger("stage", 7);  // no such screen: stays where it is
  Frames(5);
  EXPECT_TRUE(anim->IsInState("stage2"));
}

TEST_F(ScreensTest, PanelWithItsOwnAnimatorHidesThroughACanvas) {
  SceneObject* popup = Box(canvas, "Popup", {0, 0, 1920, 1080});
  auto* anim = popup->AddComponent<Animator>();
  AddShowHideStates(*anim, *popup);
  Frames(1);
  EXPECT_TRUE(popup->ActiveSelf()) << "deactivating would stop its own animator";
  // ActiveSelf is true for this popup even when hidden, so visibility has to be asked through
  // IsShownOnScreen.
  EXPECT_FALSE(IsShownOnScreen(*popup));
  anim->SetBool("show", true);
  Frames(30);
  EXPECT_TRUE(IsShownOnScreen(*popup));
}

TEST(Ease, EndsAreFixed) {
  // A curve that missed 0 or 1 at its ends would make a tween jump as it starts or stop short of
  // its target.
  for (Ease e : {Ease::Linear, Ease::In, Ease::Out, Ease::InOut, Ease::OutBack}) {
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-5f);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-5f);
  }
  EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f) << "overshoots, for a pop";
}

}  // namespace
}  // namespace ridgeline::ui
