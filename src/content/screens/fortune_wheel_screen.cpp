/*
 * Builds the prize wheel's panel as a tree of scene objects and wires it to a FortuneWheel
 * component, which is returned. Each reward becomes a wedge, a prize slot and a spoke on the disc,
 * placed so that the disc's angle tells which reward is under the pointer. Rim, hub and pointer
 * are siblings of the disc, so turning it leaves them still. The four pay buttons share one spot
 * and start hidden; their clicks go to the component, which also receives the settings, texts and
 * buttons.
 */
#include "content/screens/fortune_wheel_screen.h"

#include <cmath>

#include "content/screens/scenery.h"
#include "core/data_manager.h"
#include "rewards/fortune_wheel.h"
#include "shell/remote_overlay.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

// The wheel's layout derives from this. Its node is 120 larger, so the centre lies at kDisc / 2 +
// 60 = 380 on both axes, the figure repeated below for the round parts.
constexpr float kDisc = 640;  // disc diameter, canvas units

// A node turned about its centre by `degrees` (clockwise on screen).
SceneObject* Turned(kit::UiKit& kit, SceneObject* parent, const std::string& name, const Place& p,
                    float degrees) {
  // The pivot has to be the middle: about a corner, a full-size wedge would swing off the disc
  // instead of turning in place.
  SceneObject* o = kit.Node(parent, name, p);
  o->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
  o->SetLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
  return o;
}

const Color kSectorColors[] = {Color::Hex(0xFF5A5F), Color::Hex(0xFFA62B), Color::Hex(0xFFD23F),
                               Color::Hex(0x3DCB5A), Color::Hex(0x2BC4C4), Color::Hex(0x3F8CFF),
                               Color::Hex(0x7B61FF), Color::Hex(0xE85AC8)};

// An index outside 0 to 3, a negative one too, gets the fuel icon.
Icon GadgetIcon(int gadget) {
  switch (gadget) {
    case 0:
      return Icon::Magnet;
    case 1:
      return Icon::CoinChanger;
    case 2:
      return Icon::Radar;
    case 3:
      return Icon::Nitro;
    default:
      return Icon::RestOfFuel;
  }
}

// What a sector shows: its prize's icon and amount.
void SectorPrize(Engine& engine, kit::UiKit& kit, SceneObject* slot, const FortuneWheelReward& r) {
  // A sector shows one prize, the first non-zero of coins, gems and spins, so a reward with both
  // coins and gems shows its coins only. With all three at zero it is drawn as one gadget, which
  // is why gadget 0 needs no test of its own.
  Icon icon = Icon::Coin;
  std::string amount;
  if (r.coins) {
    amount = FormatCount(engine, r.coins);
  } else if (r.gems) {
    icon = Icon::Gem;
    amount = "x" + std::to_string(r.gems);
  } else if (r.spins) {
    icon = Icon::Spin;
    amount = "x" + std::to_string(r.spins);
  } else {
    icon = GadgetIcon(r.gadget);
    amount = "x1";
  }
  // Read from the rim inward: the amount nearest the rim, the icon below it.
  SceneObject* badge = kit.Node(slot, "IconBack", {{0.5f, 0}, {0, 128}, {86, 86}});
  kit::GradientImage(badge, Color(1, 1, 1, 0.92f), Color(0.92f, 0.95f, 1, 0.92f), 43);
  kit.IconView(badge, "Icon", icon, {{0.5f, 0.5f}, {0, 0}, {62, 62}},
               r.coins || r.gems || r.spins ? Color() : kit.Style().colors.textDark);
  auto* t =
      kit.Label(slot, "Amount", amount, 40, kit.Style().colors.textLight, {{0.5f, 0}, {0, 56}, {170, 64}});
  t->style.wrap = false;
  t->style.bestFit = true;
  t->outlineWidth = 3;
  t->outlineColor = Color::Hex(0x1F2B45, 0.6f);
}

// Bobs the tutorial hand toward what it points at, on real time.
class Bob : public Component {
 public:
  Bob() { ReceiveHooks(kHookUpdate); }
  Vec2 home{0.0f};
  float t = 0;
  void Start() override {
    // The resting place is read once, so code that moves the hand later must also change `home`,
    // or the next Update puts it back.
    if (auto* rt = Object().GetComponent<ui::RectTransform>()) home = rt->anchoredPosition;
  }
  void Update() override {
    // Unscaled time keeps the hand moving while game time stands still. The absolute sine gives
    // only leftward offsets, 0 to 22 units, repeating about every 0.79 seconds.
    t += GetEngine().GetTime().unscaledDeltaTime;
    if (auto* rt = Object().GetComponent<ui::RectTransform>())
      rt->anchoredPosition = home + Vec2(-22.0f * std::fabs(std::sin(t * 4.0f)), 0);
  }
};

}  // namespace

FortuneWheel* BuildFortuneWheelPanel(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                     const FortuneWheelSettings& settings) {
  const UiStyle& st = kit.Style();
  // Held until ReleaseWake at the end, with the component's fields filled in between. An early
  // return added to this function would have to release it first.
  engine.HoldWake();
  SceneObject* root = engine.CreateObject("FortuneWheelPanel", parent);
  root->AddComponent<ui::RectTransform>()->Stretch();
  auto* dim = root->AddComponent<ui::Image>();
  dim->color = st.colors.overlay;
  SceneObject* sheet = kit.Node(root, "Sheet", {{0.5f, 0.5f}, {0, 0}, {1720, 960}});

  // The wheel: rim with bulbs, the turning disc, the hub and the pointer on top.
  SceneObject* wheel = kit.Node(sheet, "Wheel", {{0, 0.5f}, {60, 10}, {kDisc + 120, kDisc + 120}});
  auto* glow = Disc(kit, wheel, "Glow", {kDisc * 0.5f + 60, kDisc * 0.5f + 60}, kDisc + 110,
                    Color::Hex(0xFFE07A, 0.35f), Color::Hex(0xFFB300, 0.1f));
  glow->shadowBlur = 60;
  glow->shadowOffset = {0, 0};
  glow->shadowColor = Color::Hex(0xFFD23F, 0.5f);
  auto* rim = Disc(kit, wheel, "Rim", {kDisc * 0.5f + 60, kDisc * 0.5f + 60}, kDisc + 70,
                   Color::Hex(0x3A2A7A), Color::Hex(0x221650));
  rim->shadowBlur = 30;
  rim->shadowOffset = {0, 14};
  rim->shadowColor = st.colors.shadow;
  // Bulbs sit every 15 degrees at radius 338, between the disc's edge at 320 and the rim's at 355.
  // Sine for x and minus cosine for y put bulb 0 at the top, (380, 42), and bulb 6 at the right,
  // (718, 380).
  for (int i = 0; i < 24; ++i) {
    float a = glm::radians(i * 15.0f);
    Vec2 c{kDisc * 0.5f + 60 + (kDisc * 0.5f + 18) * std::sin(a),
           kDisc * 0.5f + 60 - (kDisc * 0.5f + 18) * std::cos(a)};
    bool lit = i % 2 == 0;
    Disc(kit, wheel, "Bulb" + std::to_string(i), c, 18, lit ? Color::Hex(0xFFF7C2) : Color::Hex(0xFFC940),
         lit ? Color::Hex(0xFFE07A) : Color::Hex(0xE0A000));
  }
  SceneObject* disc = Turned(kit, wheel, "Disc", {{0.5f, 0.5f}, {0, 0}, {kDisc, kDisc}}, 0);
  const int n = static_cast<int>(settings.rewards.size());
  // The test avoids dividing by zero; with no rewards the disc stays bare.
  const float s = n > 0 ? 360.0f / static_cast<float>(n) : 360.0f;
  for (int i = 0; i < n; ++i) {
    // The disc turns clockwise as its angle grows, so the pointer at the top reads the disc backwards:
    // sector i is painted counter-clockwise from the top, where the pointer stands at angles i*s..(i+1)*s.
    float start = 360.0f - static_cast<float>(i + 1) * s;
    // With eight rewards s is 45. Sector 0 starts at 315 with its prize at 337.5, so turning the
    // disc by 22.5 brings that prize to 360, the top. Sector 1 starts at 270, has its prize at
    // 292.5 and needs 67.5.
    SceneObject* wedge =
        Turned(kit, disc, "Sector" + std::to_string(i), {{0.5f, 0.5f}, {0, 0}, {kDisc, kDisc}}, start);
    Color c = kSectorColors[static_cast<size_t>(i) % 8];
    // A corner radius of half the width makes the square a circle, which the radial fill then cuts
    // to 1/n of a turn, 45 degrees for eight rewards.
    auto* img = kit::GradientImage(wedge, c.Shade(0.12f), c.Shade(-0.08f), kDisc * 0.5f);
    img->fillMethod = ui::FillMethod::Radial360;
    img->fillAmount = 1.0f / static_cast<float>(n);
    // The slot is as large as the disc and turned to the wedge's middle, so SectorPrize can
    // measure from the top edge whatever the sector.
    SceneObject* slot = Turned(kit, disc, "Prize" + std::to_string(i), {{0.5f, 0.5f}, {0, 0}, {kDisc, kDisc}},
                               start + s * 0.5f);
    SectorPrize(engine, kit, slot, settings.rewards[static_cast<size_t>(i)]);
    // A white spoke on each border.
    SceneObject* spoke =
        Turned(kit, disc, "Spoke" + std::to_string(i), {{0.5f, 0.5f}, {0, 0}, {kDisc, kDisc}}, start);
    kit::GradientImage(kit.Node(spoke, "Line", {{0.5f, 0}, {0, 0}, {6, kDisc * 0.5f}}), Color(1, 1, 1, 0.85f),
                       Color(1, 1, 1, 0.5f), 3);
  }
  auto* hub = Disc(kit, wheel, "Hub", {kDisc * 0.5f + 60, kDisc * 0.5f + 60}, 130, Color::Hex(0xFFF3B0),
                   Color::Hex(0xFFB300));
  hub->outlineWidth = 8;
  hub->outlineColor = Color::Hex(0x3A2A7A);
  hub->shadowBlur = 14;
  hub->shadowOffset = {0, 5};
  hub->shadowColor = st.colors.shadow;
  kit.IconView(wheel, "HubStar", Icon::Star, {{0.5f, 0.5f}, {0, 0}, {70, 70}}, Color::Hex(0xE07B00));
  SceneObject* pointer = kit.Node(wheel, "Pointer", {{0.5f, 0}, {0, -6}, {90, 120}});
  auto* pin = kit::GradientImage(Turned(kit, pointer, "Tip", {{0.5f, 0}, {0, 38}, {64, 64}}, 45),
                                 Color::Hex(0xFF5A5F), Color::Hex(0xD63A40), 10);
  pin->outlineWidth = 5;
  pin->outlineColor = Color(1, 1, 1);
  auto* cap = Disc(kit, pointer, "Cap", {45, 34}, 62, Color::Hex(0xFF7A7F), Color::Hex(0xD63A40));
  cap->outlineWidth = 5;
  cap->outlineColor = Color(1, 1, 1);
  cap->shadowBlur = 10;
  cap->shadowOffset = {0, 4};
  cap->shadowColor = st.colors.shadow;

  // The side card: title, owned spins, the pay button that applies, and the way out.
  auto* card = kit.Panel(sheet, "Card", {{1, 0.5f}, {-40, 0}, {800, 760}});
  SceneObject* c = &card->Object();
  auto* title = kit.Label(c, "Title", Tr(engine, "fortuneWheelTitle", "PRIZE WHEEL"), st.type.title,
                          st.colors.textDark, {{0.5f, 0}, {0, 48}, {640, 90}});
  title->style.wrap = false;
  auto* sub = kit.Label(
      c, "Hint",
      Tr(engine, "fortuneWheelHint", "Three free spins every day. Spin to win coins, gems and gadgets!"),
      st.type.body, st.colors.textMuted, {{0.5f, 0}, {0, 150}, {680, 100}}, TextAlign::Center, false);
  sub->style.lineSpacing = 1.1f;
  auto* close = kit.IconButton(c, "CloseButton", Icon::Close, Tone::Danger, {{1, 0}, {-24, 24}, {110, 110}});
  SceneObject* owned = kit.Node(c, "OwnedSpins", {{0.5f, 0}, {0, 282}, {420, 88}});
  kit::GradientImage(owned, st.colors.panelAlt, st.colors.neutral, 44)->outlineWidth = 0;
  kit.IconView(owned, "Icon", Icon::Spin, {{0, 0.5f}, {22, 0}, {60, 60}}, st.colors.secondary);
  kit.Label(owned, "Label", Tr(engine, "spinsOwned", "Spins"), st.type.body, st.colors.textMuted,
            {{0, 0.5f}, {100, 0}, {180, 70}}, TextAlign::Left);
  auto* spinsText = kit.Label(owned, "SpinsText", "0", st.type.heading, st.colors.textDark,
                              {{1, 0.5f}, {-30, 0}, {120, 70}}, TextAlign::Right);

  // The four buttons share this place, so no more than one should be active at a time or they
  // cover each other.
  const Place slot{{0.5f, 1}, {0, -200}, {560, 150}};
  auto* spin = kit.Button(c, "SpinButton", Tr(engine, "spin", "SPIN"), Tone::Primary, slot, Icon::Spin);
  auto* daily =
      kit.Button(c, "DailySpinButton", Tr(engine, "freeSpin", "FREE SPIN"), Tone::Primary, slot, Icon::Spin);
  auto* advert = kit.Button(c, "AdvertSpinButton", Tr(engine, "watchForSpin", "WATCH AD"), Tone::Secondary,
                            slot, Icon::Play);
  auto* buy =
      kit.Button(c, "BuySpinButton", Tr(engine, "buySpin", "SPIN FOR 3"), Tone::Accent, slot, Icon::Gem);
  // The daily spins left, in a pill on the daily buttons.
  auto pill = [&](ui::Button* b) {
    SceneObject* p = kit.Node(&b->Object(), "Left", {{1, 0}, {14, -18}, {110, 52}});
    kit::GradientImage(p, Color::Hex(0x1F2B45), Color::Hex(0x1F2B45), 26);
    auto* t = kit.Label(p, "Text", "3/3", st.type.caption + 2, st.colors.textLight,
                        {{0.5f, 0.5f}, {0, 0}, {110, 52}});
    t->style.wrap = false;
    return t;
  };
  auto* dailyLeft = pill(daily);
  auto* advertLeft = pill(advert);
  for (auto* b : {spin, daily, advert, buy}) b->Object().SetActive(false);
  auto* note = kit.Label(c, "Note", Tr(engine, "spinsRefill", "Free spins refill every day"), st.type.caption,
                         st.colors.textMuted, {{0.5f, 1}, {0, -60}, {600, 44}}, TextAlign::Center, false);
  note->style.wrap = false;

  // Stands to the right of the pay buttons, whose right edge is 280 from the card's middle. The
  // hand spans 315 to 425, so its bob of 22 to the left still stops short of them.
  SceneObject* hand = kit.Node(c, "TutorialHand", {{0.5f, 1}, {370, -230}, {110, 110}});
  kit::GradientImage(Turned(kit, hand, "Back", {{0.5f, 0.5f}, {0, 0}, {96, 96}}, 45), st.colors.focus,
                     Color::Hex(0xF5B800), 18)
      ->outlineWidth = 0;
  kit.IconView(hand, "Arrow", Icon::ArrowLeft, {{0.5f, 0.5f}, {0, 0}, {72, 72}}, st.colors.textDark);
  hand->AddComponent<Bob>();
  hand->SetActive(false);

  auto* wheelComp = root->AddComponent<FortuneWheel>();
  wheelComp->items = disc;
  wheelComp->time = settings.time;
  wheelComp->minAngle = settings.minAngle;
  wheelComp->maxAngle = settings.maxAngle;
  // This must be the list the sectors were painted from, in the same order, or the disc's angle
  // would no longer match the prize drawn under the pointer.
  wheelComp->rewards = settings.rewards;
  wheelComp->speed = settings.speed;
  wheelComp->spinButton = &spin->Object();
  wheelComp->dailyButton = &daily->Object();
  wheelComp->advertDailyButton = &advert->Object();
  wheelComp->buyButton = &buy->Object();
  wheelComp->buttons = {close, spin, daily, advert, buy};
  wheelComp->spinsText = spinsText;
  wheelComp->dailySpinsText = dailyLeft;
  wheelComp->advertDailySpinsText = advertLeft;
  // Read once, at build time, so the advert flow has to be in place before this panel is built.
  wheelComp->adsManager = AdvertFlow::current;
  wheelComp->tutorialHand = hand;
  auto* animator = root->AddComponent<ui::Animator>();
  // The states are added before Play because it starts one of them by name. Beginning in the
  // hidden state keeps the panel out of view until the flag "show" is set.
  ui::AddShowHideStates(*animator, *root, {0.9f, 50.0f, 0.25f, false}, sheet);
  animator->Play("Base Layer.hidden");
  wheelComp->animator = animator;
  auto* back = root->AddComponent<RemoteOverlay>();
  back->animator = animator;
  back->closeButton = close;
  back->layer = 1;

  // The listeners copy this handle and test it before they call, so a click does nothing when it
  // is empty.
  Ref<FortuneWheel> w(wheelComp);
  spin->onClick.AddPersistentListener([w] {
    if (w) w->OnSpinButton();
  });
  daily->onClick.AddPersistentListener([w] {
    if (w) w->OnDailySpinButton();
  });
  advert->onClick.AddPersistentListener([w] {
    if (w) w->OnAdvertButton();
  });
  buy->onClick.AddPersistentListener([w] {
    if (w) w->OnBuyButton();
  });
  close->onClick.AddPersistentListener([w] {
    if (w) w->Hide();
  });
  engine.ReleaseWake();
  return wheelComp;
}

}  // namespace ridgeline::screens
