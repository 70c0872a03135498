/*
 * Builds the daily rewards interface: the card of gifts, the dialog that presents a collected
 * gift, the multiplier badge and the reminder strip. The builders of these four lay out the pieces
 * first, then hand them to a controller component, which they return. The two dialogs start as
 * hidden overlays from one shared helper, and their controller and remote handler share its
 * animator. A gift's index ties the parts together: it picks the colours, the day number and the
 * place among siblings. Clicks reach the controllers through Refs that are tested first.
 */
#include "content/screens/daily_rewards_screen.h"

#include <cmath>
#include <utility>

#include "content/screens/scenery.h"
#include "rewards/daily_rewards_manager.h"
#include "rewards/daily_rewards_screens.h"
#include "shell/remote_overlay.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

// Box and ribbon colours of the three gifts (and any further ones, in turn).
struct GiftColors {
  Color box, boxDark, ribbon;
};
// The colours repeat after three, so reward 3 looks like reward 0. The unsigned cast keeps the
// index inside the table even for a negative number.
GiftColors GiftLook(int reward) {
  static const GiftColors looks[] = {
      {Color::Hex(0x3DCB5A), Color::Hex(0x24A043), Color::Hex(0xFFD23F)},
      {Color::Hex(0x3F8CFF), Color::Hex(0x2A64D6), Color::Hex(0xFF7AB6)},
      {Color::Hex(0xB05CFF), Color::Hex(0x7E33D6), Color::Hex(0xFFB300)},
  };
  return looks[static_cast<size_t>(reward) % 3];
}

// A dimmed full-screen layer whose card scales in and out with the flag "show".
struct Overlay {
  // Carries the dim layer and the animator, and callers add their controllers here. Visible
  // content belongs in the card, which is the part that scales.
  SceneObject* root;
  SceneObject* card;
  ui::Animator* animator;
};
Overlay MakeOverlay(Engine& engine, kit::UiKit& kit, SceneObject* parent, const std::string& name,
                    Vec2 cardSize) {
  // Stretched over the parent, so the dim layer covers the full area whatever the size of the
  // card.
  SceneObject* root = engine.CreateObject(name, parent);
  root->AddComponent<ui::RectTransform>()->Stretch();
  auto* dim = root->AddComponent<ui::Image>();  // blocks taps on what lies behind
  dim->color = kit.Style().colors.overlay;
  SceneObject* card = &kit.Panel(root, "Card", {{0.5f, 0.5f}, {0, 0}, cardSize})->Object();
  auto* animator = root->AddComponent<ui::Animator>();
  ui::AddShowHideStates(*animator, *root, {0.85f, 60.0f, 0.25f, false}, card);
  animator->Play("Base Layer.hidden");  // hidden from the first frame, not from its first update
  return {root, card, animator};
}

// The coloured band across the top of a card, with its title.
ui::Text* Header(kit::UiKit& kit, SceneObject* card, const std::string& title, float width, Color top,
                 Color bottom) {
  const UiStyle& st = kit.Style();
  SceneObject* header = kit.Node(card, "Header", {{0.5f, 0}, {0, 0}, {width, 130}});
  kit::GradientImage(header, top, bottom, st.shape.radiusLarge);
  // The header's gradient has four rounded corners. This flat strip in the bottom colour covers
  // the lower two, so the band meets the card with a straight edge.
  SceneObject* seam = kit.Node(header, "Seam", {{0.5f, 1}, {0, 0}, {width, 40}});
  seam->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  kit::GradientImage(seam, bottom, bottom, 0);
  // Leaves 150 units free on either side. The close button of the rewards card takes up 134 from
  // the right edge, 110 plus an inset of 24, so a centred title stays clear of it.
  auto* t = kit.Label(header, "Title", title, st.type.heading + 8, st.colors.textLight,
                      {{0.5f, 0.5f}, {0, 0}, {width - 300, 110}});
  t->style.wrap = false;
  t->shadowColor = st.colors.textShadow;
  t->outlineWidth = 2;
  t->outlineColor = bottom.Shade(-0.2f);
  return t;
}

// An icon and an amount side by side, centred in `p`.
ui::Text* Amount(kit::UiKit& kit, SceneObject* parent, const std::string& name, Icon icon,
                 const std::string& text, const Place& p, Color color) {
  SceneObject* row = kit.Node(parent, name, p);
  // The height sets the whole row: a square icon, a gap of 12, then the text in what remains. At
  // 200 by 50 the icon is 50 wide and the text is size 39, starting at 62 with 138 units of room.
  float h = p.size.y;
  kit.IconView(row, "Icon", icon, {{0, 0.5f}, {0, 0}, {h, h}});
  auto* t = kit.Label(row, "Value", text, h * 0.78f, color, {{0, 0.5f}, {h + 12, 0}, {p.size.x - h - 12, h}},
                      TextAlign::Left);
  // Kept on one line and fitted to its box, so a large amount shrinks instead of wrapping below
  // the row.
  t->style.wrap = false;
  t->style.bestFit = true;
  return t;
}

// "x1.5" in a gold pill with the minutes it lasts.
SceneObject* MultiplierPill(kit::UiKit& kit, SceneObject* parent, const DailyReward& r, const Place& p) {
  SceneObject* pill = kit.Node(parent, "Multiplier", p);
  auto* bg = kit::GradientImage(pill, Color::Hex(0xFFC940), Color::Hex(0xF59E0B), p.size.y * 0.5f);
  bg->outlineWidth = 3;
  bg->outlineColor = Color::Hex(0xE07B00);
  std::string text = Tr(kit.GetEngine(), "multiplierPill", "x{0} coins \xC2\xB7 {1} min");
  // Marks are found by their text, not by position, so a translation may put the minutes first or
  // leave a mark out; a missing one is skipped. A mark is 3 characters long, and just its first
  // occurrence is replaced. A factor of 1.5 for 10 minutes puts "1.5" and "10" into the pattern.
  for (auto [mark, value] : {std::pair<const char*, std::string>{"{0}", FactorText(r.multiplier.x)},
                             {"{1}", std::to_string(r.multiplier.duration)}})
    if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, 3, value);
  auto* t = kit.Label(pill, "Text", text, p.size.y * 0.5f, kit.Style().colors.textDark,
                      {{0.5f, 0.5f}, {0, 0}, {p.size.x - 24, p.size.y}});
  t->style.wrap = false;
  t->style.bestFit = true;
  return pill;
}

}  // namespace

// A slider used purely as a display. It runs from 0 to 1, so whoever sets it passes a fraction and
// not metres or a percentage.
ui::Slider* RewardBar(kit::UiKit& kit, SceneObject* parent, const std::string& name, const Place& p) {
  const UiStyle& st = kit.Style();
  SceneObject* o = kit.Node(parent, name, p);
  auto* track = kit::GradientImage(o, st.colors.track.Shade(-0.08f), st.colors.track, p.size.y * 0.5f);
  track->outlineWidth = 3;
  track->outlineColor = Color(1, 1, 1, 0.8f);
  // The inset of 5 is also taken off the fill's radius below, which keeps the two curves parallel:
  // a bar 34 high has a track radius of 17 and a fill 24 high with a radius of 12.
  SceneObject* area = kit.Node(o, "FillArea", {});
  area->GetComponent<ui::RectTransform>()->Stretch(5, 5, 5, 5);
  SceneObject* fillObj = kit.Node(area, "Fill", {});
  auto* frt = fillObj->GetComponent<ui::RectTransform>();
  // Pivoted at the left edge and with no extra size of its own, so the fill's extent is left to
  // the slider that takes it as fillRect.
  frt->pivot = {0, 0.5f};
  frt->sizeDelta = {0, 0};
  kit::GradientImage(fillObj, st.colors.fill.Shade(0.2f), st.colors.primaryDark, p.size.y * 0.5f - 5);
  auto* bar = o->AddComponent<ui::Slider>();
  bar->fillRect = frt;
  // Players cannot drag the bar, and the remote's focus has no navigation into it. Being
  // non-interactable would otherwise give it the disabled look, hence greyWhenDisabled is turned
  // off.
  bar->interactable = false;
  bar->greyWhenDisabled = false;
  bar->navigation.mode = ui::NavigationMode::None;
  bar->minValue = 0;
  bar->maxValue = 1;
  // Set after the range, and without telling listeners, since an empty bar at build time is not a
  // change of progress.
  bar->SetValueWithoutNotify(0);
  return bar;
}

// Sizes are fractions of the place given, so one drawing serves the 130-unit gift card, the
// 180-unit collector and the small reminder. The pieces are created from back to front: box, lid,
// ribbons, bow, knot. Adding one in the middle changes what it covers.
SceneObject* GiftArt(kit::UiKit& kit, SceneObject* parent, const std::string& name, int reward,
                     const Place& p) {
  GiftColors c = GiftLook(reward);
  SceneObject* root = kit.Node(parent, name, p);
  float w = p.size.x, h = p.size.y;
  auto* box = kit::GradientImage(kit.Node(root, "Box", {{0.5f, 1}, {0, 0}, {w * 0.82f, h * 0.62f}}), c.box,
                                 c.boxDark, w * 0.08f);
  box->shadowBlur = 14;
  box->shadowOffset = {0, 6};
  box->shadowColor = kit.Style().colors.shadow;
  // The lid overlaps the box so that no gap shows. At a height of 130 the lid spans 31.2 to 57.2
  // from the top, while the box begins at 49.4.
  kit::GradientImage(kit.Node(root, "Lid", {{0.5f, 0}, {0, h * 0.24f}, {w, h * 0.2f}}), c.box.Shade(0.12f),
                     c.box, w * 0.06f);
  // At 76% of the height measured from the bottom, the ribbon ends level with the top of the lid,
  // which starts 24% down.
  kit::GradientImage(kit.Node(root, "RibbonDown", {{0.5f, 1}, {0, 0}, {w * 0.16f, h * 0.76f}}), c.ribbon,
                     c.ribbon.Shade(-0.1f), 4);
  kit::GradientImage(kit.Node(root, "RibbonAcross", {{0.5f, 0}, {0, h * 0.24f}, {w, h * 0.07f}}), c.ribbon,
                     c.ribbon, 3);
  // The bow: two loops turned outward over the lid.
  for (int side = -1; side <= 1; side += 2) {
    SceneObject* loop = kit.Node(root, side < 0 ? "BowLeft" : "BowRight",
                                 {{0.5f, 0}, {side * w * 0.14f, h * 0.1f}, {w * 0.3f, h * 0.2f}});
    // Turned about its own centre. The side, -1 or 1, mirrors both the offset and the angle, so
    // the two loops stay symmetrical.
    loop->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    loop->SetLocalRotation(glm::angleAxis(glm::radians(side * 25.0f), Vec3(0, 0, 1)));
    // A clear fill leaves just the outline, which reads as a loop of ribbon.
    auto* img = kit::GradientImage(loop, Color(0, 0, 0, 0), Color(0, 0, 0, 0), h * 0.1f);
    img->outlineWidth = w * 0.06f;
    img->outlineColor = c.ribbon;
  }
  Disc(kit, root, "Knot", {w * 0.5f, h * 0.2f}, w * 0.14f, c.ribbon.Shade(0.1f), c.ribbon.Shade(-0.1f));
  return root;
}

// Draws one gift per entry of `rewards`, in order. The amounts are written once, from the values
// passed in, so a change to the rewards afterwards does not alter the card.
DailyRewardsMenu* BuildDailyRewardsPanel(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                         const std::vector<DailyReward>& rewards) {
  const UiStyle& st = kit.Style();
  const int n = static_cast<int>(rewards.size());
  const float giftW = 440, gap = 40;
  // Three gifts need 1320 + 80 + 120 = 1520 units. Two would need 1040, so the minimum of 1200
  // applies and leaves the title and hint their room.
  const float cardW = std::max(1200.0f, n * giftW + (n - 1) * gap + 120);
  // Held until the gifts and the menu have their fields and listeners. ReleaseWake at the end must
  // match it, so a return added in between would leave the hold in place.
  engine.HoldWake();
  // Between the menu's wallet above and its banner below.
  const float giftH = 590;
  // The card is 800 high: the gifts start at 186, under the header of 130 and the hint that ends
  // at 180, and 24 units remain below them.
  Overlay o = MakeOverlay(engine, kit, parent, "DailyRewardsPanel", {cardW, 186 + giftH + 24});
  o.card->GetComponent<ui::RectTransform>()->anchoredPosition.y = 15;
  Header(kit, o.card, Tr(engine, "dailyRewardsTitle", "DAILY REWARDS"), cardW, st.colors.accent.Shade(0.1f),
         st.colors.accentDark);
  auto* close =
      kit.IconButton(o.card, "CloseButton", Icon::Close, Tone::Danger, {{1, 0}, {-24, 12}, {110, 110}});
  auto* hint = kit.Label(
      o.card, "Hint", Tr(engine, "dailyRewardsHint", "Drive today to fill the gifts: every metre counts."),
      st.type.body, st.colors.textMuted, {{0.5f, 0}, {0, 136}, {cardW - 120, 44}}, TextAlign::Center, false);
  hint->style.wrap = false;
  hint->style.bestFit = true;

  // The gifts' holder has nothing else in it: a gift's place among its siblings is its reward.
  SceneObject* gifts = kit.Node(o.card, "Gifts", {{0.5f, 0}, {0, 186}, {n * giftW + (n - 1) * gap, giftH}});
  for (int i = 0; i < n; ++i) {
    const DailyReward& r = rewards[static_cast<size_t>(i)];
    // Gifts step by 480, so three stand at 0, 480 and 960 and the last ends at 1400, the holder's
    // width.
    SceneObject* g =
        kit.Node(gifts, "Gift" + std::to_string(i + 1), {{0, 0}, {i * (giftW + gap), 0}, {giftW, giftH}});
    auto* face = kit::GradientImage(g, Color::Hex(0xF7FAFE), st.colors.panelAlt, st.shape.radius);
    face->outlineWidth = 3;
    face->outlineColor = st.colors.panelEdge;
    auto* title = kit.Label(g, "Title", "Gift " + std::to_string(i + 1), st.type.heading, st.colors.textDark,
                            {{0.5f, 0}, {0, 12}, {giftW - 40, 56}});
    title->style.wrap = false;
    // Day numbers count from 1, while the art and the sibling index count from 0. The title goes
    // along with the number, so its "Gift 1" text is a starting value.
    auto* day = g->AddComponent<LocalizeDayString>();
    day->number = i + 1;
    day->text = title;
    GiftArt(kit, g, "Art", i, {{0.5f, 0}, {0, 72}, {130, 130}});
    // The payout: coins and gems, spins, and the multiplier it starts.
    float rowY = 214;
    Amount(kit, g, "Coins", Icon::Coin, FormatCount(engine, r.coins), {{0, 0}, {40, rowY}, {200, 50}},
           st.colors.textDark);
    Amount(kit, g, "Gems", Icon::Gem, std::to_string(r.gems), {{0, 0}, {250, rowY}, {160, 50}},
           st.colors.textDark);
    // The singular is used for exactly 1: "+1 spin", but "+0 spins" and "+3 spins".
    std::string spinWord = r.spins == 1 ? Tr(engine, "spinWord", "spin") : Tr(engine, "spinsWord", "spins");
    Amount(kit, g, "Spins", Icon::Spin, "+" + std::to_string(r.spins) + " " + spinWord,
           {{0, 0}, {40, rowY + 56}, {360, 50}}, st.colors.textDark);
    // A gift without a multiplier leaves this row empty. The rows have fixed places, so the value
    // and bar below still line up across the gifts.
    if (r.multiplier.duration > 0) MultiplierPill(kit, g, r, {{0.5f, 0}, {0, rowY + 114}, {360, 46}});
    // Placed from the bottom edge of the gift, at 590. The text spans 398 to 442, the bar 444 to
    // 478 and the collect panel 486 to 576, while the pill above ends at 374. There are just 2
    // units between text and bar.
    auto* value =
        kit.Label(g, "Value", "", st.type.body, st.colors.textDark, {{0.5f, 1}, {0, -148}, {380, 44}});
    value->style.wrap = false;
    auto* bar = RewardBar(kit, g, "Bar", {{0.5f, 1}, {0, -112}, {380, 34}});

    SceneObject* collectPanel = kit.Node(g, "CollectPanel", {{0.5f, 1}, {0, -14}, {400, 90}});
    // This button and the plain one below share one place and size, and neither is hidden here.
    // The gift component receives both objects along with the panel that holds them.
    auto* collect = kit.Button(collectPanel, "CollectAdButton", Tr(engine, "collect", "COLLECT"),
                               Tone::Primary, {{0.5f, 0.5f}, {0, 0}, {400, 90}}, Icon::Play);
    // The advert mark: a small tag in the corner.
    SceneObject* tag = kit.Node(&collect->Object(), "AdTag", {{1, 0}, {10, -14}, {74, 40}});
    kit::GradientImage(tag, st.colors.accent, st.colors.accentDark, 12);
    auto* mark = kit.Label(tag, "Text", Tr(engine, "adMark", "Ad"), st.type.caption, st.colors.textLight,
                           {{0.5f, 0.5f}, {0, 0}, {70, 40}});
    mark->style.wrap = false;
    mark->style.bestFit = true;
    auto* collectNoAds = kit.Button(collectPanel, "CollectButton", Tr(engine, "collect", "COLLECT"),
                                    Tone::Primary, {{0.5f, 0.5f}, {0, 0}, {400, 90}}, Icon::Check);
    collectPanel->SetActive(false);

    // Created after the buttons so that it lies over them, and it takes taps, which keeps a
    // finished gift from being pressed through the cover.
    SceneObject* cover = kit.Node(g, "Done", {});
    cover->GetComponent<ui::RectTransform>()->Stretch();
    auto* coverImg =
        kit::GradientImage(cover, Color(1, 1, 1, 0.9f), Color(0.93f, 0.96f, 1, 0.94f), st.shape.radius);
    coverImg->raycastTarget = true;
    auto* badge = Disc(kit, cover, "Check", {giftW * 0.5f, 270}, 150, st.colors.primary.Shade(0.1f),
                       st.colors.primaryDark);
    badge->shadowBlur = 16;
    badge->shadowOffset = {0, 6};
    badge->shadowColor = st.colors.shadow;
    // Placed by its top-left corner, half its size of 96 back from the centre of the badge: 220 -
    // 48 = 172 across and 270 - 48 = 222 down.
    kit.IconView(cover, "Icon", Icon::Check, {{0, 0}, {giftW * 0.5f - 48, 222}, {96, 96}}, Color(1, 1, 1));
    kit.Label(cover, "Text", Tr(engine, "collected", "COLLECTED"), st.type.heading, st.colors.primaryDark,
              {{0.5f, 0}, {0, 366}, {giftW - 40, 60}});
    cover->SetActive(false);

    auto* gift = g->AddComponent<DailyRewardsMenuGift>();
    gift->value = value;
    gift->slider = bar;
    gift->hidingPanel = cover;
    gift->collectPanel = collectPanel;
    gift->collect = &collect->Object();
    gift->collectNoAds = &collectNoAds->Object();
    Ref<DailyRewardsMenuGift> ref(gift);
    // Both buttons make the same call, so the listener does not say whether an advert is wanted;
    // that is left to the gift component.
    for (auto* b : {collect, collectNoAds})
      b->onClick.AddPersistentListener([ref] {
        if (ref) ref->OnAdClicked();
      });
  }
  auto* menu = o.root->AddComponent<DailyRewardsMenu>();
  menu->animator = o.animator;
  // Shares the overlay's animator with the menu and is given the close button. Layer 1 is below
  // the collector's 3, because the collector can open over this screen.
  auto* back = o.root->AddComponent<RemoteOverlay>();
  back->animator = o.animator;
  back->closeButton = close;
  back->layer = 1;
  Ref<DailyRewardsMenu> ref(menu);
  close->onClick.AddPersistentListener([ref] {
    if (ref) ref->Hide();
  });
  engine.ReleaseWake();
  return menu;
}

// Shows one reward at a time in a dialog that is reused. The amounts are built as "0" and their
// texts handed to the controller. `rewardCount` should match the number of gifts in the panel,
// since the pictures are matched by index.
DailyRewardsCollector* BuildRewardCollector(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                            int rewardCount, SceneObject* toSelectWhenCollected) {
  const UiStyle& st = kit.Style();
  Overlay o = MakeOverlay(engine, kit, parent, "DailyRewardsCollector", {920, 780});
  Header(kit, o.card, Tr(engine, "rewardCollected", "REWARD COLLECTED!"), 920, st.colors.primary.Shade(0.1f),
         st.colors.primaryDark);
  // A soft glow behind the gift.
  auto* glow = Disc(kit, o.card, "Glow", {460, 260}, 230, Color::Hex(0xFFF3B0), Color::Hex(0xFFE07A, 0.2f));
  // With no offset the blur spreads evenly, so it reads as light around the disc and not as a
  // shadow under it.
  glow->shadowBlur = 40;
  glow->shadowOffset = {0, 0};
  glow->shadowColor = Color::Hex(0xFFE07A, 0.6f);
  SceneObject* icons = kit.Node(o.card, "Icons", {{0.5f, 0}, {0, 170}, {180, 180}});
  // The pictures lie on top of each other in one place, in reward order and all active. The
  // collector gets their holder, whose children must stay nothing but these pictures for the index
  // to hold.
  for (int i = 0; i < rewardCount; ++i)
    GiftArt(kit, icons, "Gift" + std::to_string(i + 1), i, {{0, 0}, {0, 0}, {180, 180}});
  const float y = 392;
  auto* coins =
      Amount(kit, o.card, "Coins", Icon::Coin, "0", {{0, 0}, {110, y}, {330, 64}}, st.colors.textDark);
  auto* gems = Amount(kit, o.card, "Gems", Icon::Gem, "0", {{0, 0}, {520, y}, {300, 64}}, st.colors.textDark);
  auto* spins =
      Amount(kit, o.card, "Spins", Icon::Spin, "0", {{0, 0}, {110, y + 88}, {330, 64}}, st.colors.textDark);
  // Takes the place of a fourth amount, level with the spins in the second row at 392 + 88 = 480.
  // The collector is given the label inside, not the pill.
  SceneObject* pill = kit.Node(o.card, "MultiplierPill", {{0, 0}, {520, y + 88}, {290, 64}});
  auto* pillBg = kit::GradientImage(pill, Color::Hex(0xFFC940), Color::Hex(0xF59E0B), 32);
  pillBg->outlineWidth = 3;
  pillBg->outlineColor = Color::Hex(0xE07B00);
  auto* multiplier = kit.Label(pill, "Multiplier", "1x", st.type.heading, st.colors.textDark,
                               {{0.5f, 0.5f}, {0, 0}, {260, 64}});
  multiplier->style.wrap = false;
  auto* next = kit.Button(o.card, "CollectorOkButton", Tr(engine, "great", "GREAT!"), Tone::Primary,
                          {{0.5f, 1}, {0, -44}, {420, st.shape.buttonHeight}}, Icon::Check);
  auto* collector = o.root->AddComponent<DailyRewardsCollector>();
  collector->animator = o.animator;
  collector->icons = icons;
  collector->coins = coins;
  collector->gems = gems;
  collector->spins = spins;
  collector->multiplier = multiplier;
  collector->next = &next->Object();
  // Looked up rather than added: MakeOverlay has already set up the show and hide states on this
  // root.
  collector->group = o.root->GetComponent<ui::CanvasGroup>();
  collector->toSelectWhenCollected = toSelectWhenCollected;
  // Over the daily rewards screen or the results: back takes the reward, as its only button does.
  auto* back = o.root->AddComponent<RemoteOverlay>();
  back->animator = o.animator;
  back->closeButton = next;
  // Sends the remote's focus to the dialog's one button when it opens, so it does not stay on
  // something behind the card.
  back->firstFocus = &next->Object();
  back->layer = 3;
  Ref<DailyRewardsCollector> ref(collector);
  next->onClick.AddPersistentListener([ref] {
    if (ref) ref->Hide();
  });
  return collector;
}

// Starts invisible, with sample texts "x2" and "00:00" that MultiplierLabel holds from then on.
MultiplierLabel* BuildMultiplierBadge(Engine& engine, kit::UiKit& kit, SceneObject* parent, const Place& p) {
  const UiStyle& st = kit.Style();
  (void)engine;
  SceneObject* badge = kit.Node(parent, "MultiplierBadge", p);
  auto* bg = kit::GradientImage(badge, Color::Hex(0xFFC940), Color::Hex(0xF59E0B), p.size.y * 0.5f);
  bg->outlineWidth = 4;
  bg->outlineColor = Color(1, 1, 1, 0.9f);
  bg->shadowBlur = 12;
  bg->shadowOffset = {0, 5};
  bg->shadowColor = st.colors.shadow;
  float h = p.size.y;
  kit.IconView(badge, "Coin", Icon::Coin, {{0, 0.5f}, {12, 0}, {h - 20, h - 20}});
  // The text boxes have fixed widths: the factor ends at h + 100 and the time starts 132 units
  // from the right edge. The place therefore needs a width of at least h + 232, or 292 at a height
  // of 60, to keep them apart.
  auto* factor = kit.Label(badge, "Factor", "x2", h * 0.55f, st.colors.textDark,
                           {{0, 0.5f}, {h - 4, 0}, {104, h}}, TextAlign::Left);
  factor->style.wrap = false;
  auto* left = kit.Label(badge, "TimeLeft", "00:00", h * 0.45f, Color::Hex(0x7A4A00),
                         {{1, 0.5f}, {-20, 0}, {112, h}}, TextAlign::Right);
  left->style.wrap = false;
  // Hidden through the group instead of being switched off, so the object stays active with its
  // label component. Taps pass through it meanwhile.
  auto* group = badge->AddComponent<ui::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  auto* label = badge->AddComponent<MultiplierLabel>();
  label->timeRemainingText = left;
  label->multiplierText = factor;
  label->enableIfHasMultiplier = group;
  return label;
}

// A strip whose right end is shared by two collect buttons, one with an advert and one without.
// Three animator states decide which of them is there, driven by the flags "show" and "showNoAds".
DailyRewardsReminder* BuildRewardReminder(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                          const Place& p, int rewardCount) {
  const UiStyle& st = kit.Style();
  // Released after the reminder has its animator, bar and listeners; as in the panel, the two
  // calls must stay paired.
  engine.HoldWake();
  SceneObject* strip = kit.Node(parent, "DailyRewardsReminder", p);
  kit::GradientImage(strip, Color::Hex(0x24406E), Color::Hex(0x1B2F55), p.size.y * 0.5f);
  float h = p.size.y;
  SceneObject* icons = kit.Node(strip, "Icons", {{0, 0.5f}, {14, -4}, {h - 14, h - 14}});
  // Stacked in one place in reward order, as in the collector, and handed over through their
  // holder.
  for (int i = 0; i < rewardCount; ++i)
    GiftArt(kit, icons, "Gift" + std::to_string(i + 1), i, {{0, 0}, {0, 0}, {h - 14, h - 14}});
  auto* value = kit.Label(strip, "Value", "0", h * 0.4f, Color::Hex(0xFFD23F),
                          {{0, 0}, {h + 10, 4}, {300, h * 0.46f}}, TextAlign::Left);
  value->style.wrap = false;
  // The bar starts at h + 10 and ends 280 units from the right edge; the buttons start 258 from
  // it, which leaves 22 between them. A strip no wider than h + 290 would leave the bar no width.
  auto* bar = RewardBar(kit, strip, "Bar", {{0, 1}, {h + 10, -12}, {p.size.x - h - 290, h * 0.32f}});
  // The collect buttons come in over the strip's right end.
  SceneObject* buttons = kit.Node(strip, "Collect", {{1, 0.5f}, {-8, 0}, {250, h - 12}});
  auto* withAd = kit.Button(buttons, "ReminderCollectAdButton", Tr(engine, "collect", "COLLECT"),
                            Tone::Primary, {{0.5f, 0.5f}, {0, 0}, {250, h - 12}}, Icon::Play);
  auto* noAd = kit.Button(buttons, "ReminderCollectButton", Tr(engine, "collect", "COLLECT"), Tone::Primary,
                          {{0.5f, 0.5f}, {0, 0}, {250, h - 12}}, Icon::Check);
  SceneObject* tag = kit.Node(&withAd->Object(), "AdTag", {{1, 0}, {8, -12}, {56, 30}});
  kit::GradientImage(tag, st.colors.accent, st.colors.accentDark, 9);
  auto* mark = kit.Label(tag, "Text", Tr(engine, "adMark", "Ad"), 20, st.colors.textLight,
                         {{0.5f, 0.5f}, {0, 0}, {52, 30}});
  mark->style.wrap = false;
  mark->style.bestFit = true;
  // A group per button lets the states fade the two separately. Both start inactive, in agreement
  // with the hidden state played below.
  for (auto* b : {withAd, noAd}) {
    b->Object().AddComponent<ui::CanvasGroup>();
    b->Object().SetActive(false);
  }
  auto* animator = strip->AddComponent<ui::Animator>();
  // Writes scale, alpha and active for both buttons in every state, so a switch straight from one
  // button to the other leaves nothing of the first behind. With ad = 1 and plain = 0, the advert
  // button is at full size and active, and the plain one is at 0.6, clear and inactive.
  auto pose = [&](ui::AnimState& s, float ad, float plain) {
    s.Track(withAd->Object(), ui::AnimProperty::Scale, {{0, ad > 0 ? 1.0f : 0.6f}})
        .Set(withAd->Object(), ui::AnimProperty::Alpha, ad)
        .Set(withAd->Object(), ui::AnimProperty::Active, ad)
        .Track(noAd->Object(), ui::AnimProperty::Scale, {{0, plain > 0 ? 1.0f : 0.6f}})
        .Set(noAd->Object(), ui::AnimProperty::Alpha, plain)
        .Set(noAd->Object(), ui::AnimProperty::Active, plain);
  };
  pose(animator->AddState("Base Layer.hidden"), 0, 0);
  pose(animator->AddState("Base Layer.show"), 1, 0);
  pose(animator->AddState("Base Layer.showNoAds"), 0, 1);
  // The empty source name lets the transition start from any state, so the strip need not pass
  // through hidden when the buttons swap.
  animator->AddTransition("", "Base Layer.show", 0.3f).When({"show", ui::AnimCondition::IfTrue}).ease =
      ui::Ease::OutBack;
  animator->AddTransition("", "Base Layer.showNoAds", 0.3f)
      .When({"showNoAds", ui::AnimCondition::IfTrue})
      .ease = ui::Ease::OutBack;
  // Needs both flags to be false. Clearing "show" while "showNoAds" is set moves to the other
  // button instead of hiding the pair.
  animator->AddTransition("", "Base Layer.hidden", 0.2f)
      .When({"show", ui::AnimCondition::IfFalse})
      .When({"showNoAds", ui::AnimCondition::IfFalse});
  // The flags are set to match the state played next, so no transition to a button is pending when
  // the strip first appears.
  animator->SetBool("show", false);
  animator->SetBool("showNoAds", false);
  animator->Play("Base Layer.hidden");
  auto* reminder = strip->AddComponent<DailyRewardsReminder>();
  reminder->animator = animator;
  reminder->value = value;
  reminder->slider = bar;
  reminder->icons = icons;
  Ref<DailyRewardsReminder> ref(reminder);
  // As with the gifts, either button makes the same call and the choice about the advert is left
  // to the reminder.
  for (auto* b : {withAd, noAd})
    b->onClick.AddPersistentListener([ref] {
      if (ref) ref->OnAdClicked();
    });
  engine.ReleaseWake();
  return reminder;
}

}  // namespace ridgeline::screens
