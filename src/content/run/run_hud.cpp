/*
 * Builds the run's extra HUD pieces and hands their scene objects to the components that drive
 * them during play. Each gauge is a dial whose hub goes to an indicator as its pointer. The stunt
 * label and the stage banner each sit in a holder that carries an animator, and the animator's
 * states switch the child inside on and off. Both fire buttons lead to one rocket component. The
 * stunt text and that component are also stored on the canvases object.
 */
#include "content/run/run_hud.h"

#include "content/text/game_text.h"
#include "platform/ui/animator.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"
#include "run/rockets.h"
#include "run/stages.h"
#include "run/stunt_text.h"
#include "vehicle/speed_indicator.h"

namespace ridgeline::content {

using kit::Place;
using kit::Tone;
using ui::AnimProperty;
using ui::Color;
using ui::Ease;
using ui::TextAlign;

namespace {

// A round dial with a needle that turns about the dial's centre: at rotation 0 it points left, and
// negative angles turn it clockwise, as the gauges count (the interface turns the other way, so the
// needle's hub sits in a mirrored frame).
SceneObject* Dial(kit::UiKit& k, SceneObject* parent, const std::string& name, const Place& p, Color needle,
                  const std::string& caption) {
  const UiStyle& st = k.Style();
  auto* face = k.Panel(parent, name, p);
  // Half the width makes a full circle only when the panel is square: a 150 by 150 dial gets a
  // radius of 75.
  face->cornerRadius = p.size.x * 0.5f;
  SceneObject* f = &face->Object();
  // Inside the round face: a long word shrinks rather than spills over the rim.
  auto* label = k.Label(f, name + "Caption", caption, st.type.caption * 0.8f, st.colors.textMuted,
                        {{0.5f, 1}, {0, -14}, {p.size.x * 0.8f, 30}});
  label->style.wrap = false;
  label->style.bestFit = true;
  SceneObject* mirror = k.Node(f, name + "Face", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Flipping X here reverses the turning direction of everything below it, so the caption stays
  // outside this node or its letters would be mirrored.
  mirror->SetLocalScale(Vec3(-1, 1, 1));
  SceneObject* hub = k.Node(mirror, name + "Hub", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
  SceneObject* n = k.Node(hub, name + "Needle", {{0.5f, 0.5f}, {0, 0}, {p.size.x * 0.42f, 10}});
  auto* rt = n->GetComponent<ui::RectTransform>();
  // The pivot at the middle of the left edge keeps the needle's tail on the hub, so it swings
  // about its end and not its middle. On a 150 wide dial it is 63 long, which stays inside the 75
  // radius.
  rt->pivot = {0.0f, 0.5f};
  auto* img = n->AddComponent<ui::Image>();
  img->color = needle;
  img->cornerRadius = 5;
  img->raycastTarget = false;
  auto* cap = k.Node(hub, name + "Cap", {{0.5f, 0.5f}, {0, 0}, {22, 22}})->AddComponent<ui::Image>();
  cap->color = st.colors.textDark;
  cap->cornerRadius = 11;
  cap->raycastTarget = false;
  // The hub is returned, not the needle, because turning the hub carries needle and cap round the
  // dial's centre together.
  return hub;
}

}  // namespace

// Each call adds a new set of nodes and components under `hud`, so call it once for a HUD.
void BuildRunHud(kit::UiKit& k, SceneObject* hud, InGameCanvases& canvases, float consumptionNeedleSpeed) {
  Engine& e = hud->GetEngine();
  const UiStyle& st = k.Style();

  // Burn and speed, under the fuel bar.
  SceneObject* burnHub =
      Dial(k, hud, "BurnGauge", {{0, 0}, {30, 190}, {150, 150}}, st.colors.danger, GameText(e, "hudBurn"));
  auto* burn = hud->AddComponent<FuelConsumptionIndicator>();
  burn->pointer = burnHub;
  burn->speed = consumptionNeedleSpeed;
  SceneObject* speedHub = Dial(k, hud, "SpeedGauge", {{0, 0}, {200, 190}, {150, 150}}, st.colors.secondary,
                               GameText(e, "hudSpeed"));
  hud->AddComponent<SpeedIndicator>()->pointer = speedHub;

  // The stunt label: pops in big, settles, holds, fades.
  SceneObject* stuntHolder = k.Node(hud, "StuntHolder", {{0.5f, 0}, {0, 345}, {900, 200}});
  SceneObject* stunt = k.Node(stuntHolder, "StuntText", {{0.5f, 0.5f}, {0, 0}, {900, 200}});
  // The group lets the pop state's alpha track fade title and value as one.
  stunt->AddComponent<ui::CanvasGroup>();
  auto* title =
      k.Label(stunt, "StuntTitle", "", st.type.title, st.colors.accent, {{0.5f, 0}, {0, 0}, {900, 96}});
  title->outlineWidth = 4;
  title->outlineColor = st.colors.accentDark.Shade(-0.4f);
  title->shadowColor = st.colors.textShadow;
  title->shadowOffset = {0, 5};
  auto* value = k.Label(stunt, "StuntValue", "", st.type.heading, st.colors.textLight,
                        {{0.5f, 0}, {0, 100}, {900, 70}});
  value->outlineWidth = 3;
  value->outlineColor = Color::Hex(0x1F5FA8);
  // The animator lives on the holder because its states deactivate the child; on the child it
  // would be switched off along with it.
  auto* stuntAnim = stuntHolder->AddComponent<ui::Animator>();
  // Runs on game time, so the label freezes with the game when the time scale is 0.
  stuntAnim->unscaledTime = false;
  stuntAnim->AddState("Base Layer.idle").Set(*stunt, AnimProperty::Active, 0);
  // The label grows from 0.4 to 1.18 of its size in 0.18 s and settles at 1.0 by 0.3 s. It is
  // fully opaque from 0.1 to 1.5 s and faded out at 1.9 s; the active track drops only after that,
  // so the fade is never cut short.
  stuntAnim->AddState(StuntText::kPopState)
      .Set(*stunt, AnimProperty::Active, 1)
      .Track(*stunt, AnimProperty::Scale, {{0, 0.4f}, {0.18f, 1.18f}, {0.3f, 1.0f}}, Ease::Out)
      .Track(*stunt, AnimProperty::Alpha, {{0, 0}, {0.1f, 1}, {1.5f, 1}, {1.9f, 0}}, Ease::Linear)
      .Track(*stunt, AnimProperty::Active, {{0, 1}, {1.9f, 1}, {1.95f, 0}}, Ease::Linear);
  // Hidden by hand as well, so the empty label does not depend on the idle state having run.
  stunt->SetActive(false);
  auto* stuntText = hud->AddComponent<StuntText>();
  stuntText->titleText = title;
  stuntText->valueText = value;
  stuntText->animator = stuntAnim;
  canvases.stuntText = stuntText;

  // The stage banner: slides down, counts the reward, goes.
  SceneObject* bannerHolder = k.Node(hud, "StageHolder", {{0.5f, 0}, {0, 130}, {760, 190}});
  SceneObject* banner = k.Node(bannerHolder, "StageBanner", {{0.5f, 0.5f}, {0, 0}, {760, 190}});
  auto* face = banner->AddComponent<ui::Image>();
  face->color = st.colors.secondary;
  face->gradient = true;
  face->gradientEnd = st.colors.secondaryDark;
  face->cornerRadius = st.shape.radiusLarge;
  face->raycastTarget = false;
  banner->AddComponent<ui::CanvasGroup>();
  auto* stageLabel = k.Label(banner, "StageText", GameText(e, "stage"), st.type.title, st.colors.textLight,
                             {{0.5f, 0}, {0, 14}, {700, 90}});
  stageLabel->shadowColor = st.colors.textShadow;
  stageLabel->shadowOffset = {0, 4};
  k.IconView(banner, "StageCoin", ui::Icon::Coin, {{0.5f, 0}, {-120, 112}, {58, 58}});
  auto* rewardLabel = k.Label(banner, "StageReward", "0", st.type.heading, st.colors.coin,
                              {{0.5f, 0}, {60, 104}, {300, 70}}, TextAlign::Left);
  rewardLabel->outlineWidth = 3;
  rewardLabel->outlineColor = st.colors.accentDark;
  auto* bannerAnim = bannerHolder->AddComponent<ui::Animator>();
  bannerAnim->unscaledTime = false;
  bannerAnim->AddState("Base Layer.hidden").Set(*banner, AnimProperty::Active, 0);
  // The banner starts 140 above its resting place and lands in 0.35 s with a small overshoot. It
  // is fully opaque from 0.25 to 4.6 s, so a reward count has to finish inside that span to be
  // read. It is faded out at 5.0 s and inactive by 5.05 s.
  bannerAnim->AddState(StageTexts::kShowState)
      .Set(*banner, AnimProperty::Active, 1)
      .Track(*banner, AnimProperty::PositionY, {{0, -140}, {0.35f, 0}}, Ease::OutBack)
      .Track(*banner, AnimProperty::Alpha, {{0, 0}, {0.25f, 1}, {4.6f, 1}, {5.0f, 0}}, Ease::Linear)
      .Track(*banner, AnimProperty::Active, {{0, 1}, {5.0f, 1}, {5.05f, 0}}, Ease::Linear);
  banner->SetActive(false);
  auto* stages = hud->AddComponent<StageTexts>();
  stages->stageText = stageLabel;
  stages->rewardText = rewardLabel;
  stages->animator = bannerAnim;

  // Fire: one button over each thumb's controls, shown only for an armed vehicle.
  auto* fireRight =
      k.Button(hud, "FireButton", GameText(e, "hudFire"), Tone::Danger, {{1, 1}, {-330, -400}, {200, 120}});
  auto* fireLeft = k.Button(hud, "FireButtonLeft", GameText(e, "hudFire"), Tone::Danger,
                            {{0, 1}, {230, -400}, {200, 120}});
  for (auto* b : {fireRight, fireLeft}) b->navigation.mode = ui::NavigationMode::None;  // the arrows drive
  auto* rockets = hud->AddComponent<RocketButton>();
  rockets->button1 = &fireRight->Object();
  rockets->button2 = &fireLeft->Object();
  canvases.rocketButtons = rockets;
  // The listeners hold a Ref and test it before use, so a click after the component is gone does
  // nothing.
  Ref<RocketButton> fire(rockets);
  for (auto* b : {fireRight, fireLeft})
    b->onClick.AddPersistentListener([fire] {
      if (fire) fire->Shoot();
    });
  (void)e;
}

}  // namespace ridgeline::content
