// The world screen: a swipe carousel of the four worlds, each a WorldPanel card.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "content/screens/menu_build.h"
#include "content/screens/menu_parts.h"
#include "core/scene_management.h"
#include "economy/economy_common.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"
#include "economy/popups.h"
#include "economy/world_panel.h"
#include "platform/base/log.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;

namespace {

constexpr Vec2 kCard{540, 680};
constexpr float kGap = 70;

// A new player owns one world and has driven none: there is nothing to choose yet, so PLAY plays it.
// Waits a frame after the screen comes up, so the stage change does not happen inside the one before.
class FirstRunShortcut : public Component {
 public:
  FirstRunShortcut() { ReceiveHooks(kHookUpdate); }
  std::vector<Ref<WorldPanel>> panels;
  void OnEnable() override { pending_ = true; }
  void Update() override {
    if (!pending_) return;
    pending_ = false;
    Data* d = economy::LiveData();
    if (!d) return;
    int owned = -1, count = 0;
    for (size_t i = 0; i < d->levels.size(); ++i) {
      if (d->levels[i].score > 0) return;
      if (d->levels[i].unlocked) owned = static_cast<int>(i), ++count;
    }
    if (count == 1 && owned < static_cast<int>(panels.size()) && panels[owned])
      panels[owned]->OnSelectButton();
  }

 private:
  bool pending_ = false;
};

// Keeps the carousel's first and last card centrable whatever the screen's width: the content gets
// half a viewport of room at each end.
class CarouselLayout : public Component {
 public:
  CarouselLayout() { ReceiveHooks(kHookLateUpdate); }
  Ref<ui::RectTransform> viewport, content;
  std::vector<Ref<ui::RectTransform>> cards;
  void LateUpdate() override {
    if (!viewport || !content || !viewport->LaidOut()) return;
    float pad = std::max(0.0f, (viewport->Size().x - kCard.x) * 0.5f);
    float width = pad * 2 + cards.size() * kCard.x + (cards.size() - 1) * kGap;
    content->sizeDelta = {width, content->sizeDelta.y};
    for (size_t i = 0; i < cards.size(); ++i)
      if (cards[i]) cards[i]->anchoredPosition = {pad + i * (kCard.x + kGap), cards[i]->anchoredPosition.y};
  }
};

}  // namespace

// The biggest card picture taken: a thumbnail, not a poster.
constexpr int kMaxThumbnailSide = 2048;

// The card's picture from its PNG; nothing, and why in the log, when it is missing, unreadable or huge.
std::optional<ui::Sprite> WorldThumbnail(Engine& engine, const std::filesystem::path& file,
                                         const std::string& world) {
  auto* ui = engine.FindSystem<ui::UiSystem>();
  if (!ui) return std::nullopt;
  std::string why;
  std::shared_ptr<Texture> png;
  if (file.empty())
    why = "the worlds index names no picture";
  else if (!(png = Texture::LoadPng(file.string())))
    why = "cannot read " + file.string();
  else if (png->Width() > kMaxThumbnailSide || png->Height() > kMaxThumbnailSide)
    why = file.string() + " is " + std::to_string(png->Width()) + "x" + std::to_string(png->Height()) +
          ", over " + std::to_string(kMaxThumbnailSide) + " a side";
  if (!why.empty()) {
    log::Warning("world screen: the ", world, " card shows its plain sky: ", why);
    return std::nullopt;
  }
  const auto& pixels = png->Pixels();  // RGBA bytes in memory order, as the PNG was decoded
  std::vector<uint8_t> rgba(pixels.size() * 4);
  std::memcpy(rgba.data(), pixels.data(), rgba.size());
  return ui->MakeSprite(ui->CreateTexture(png->Width(), png->Height(), std::move(rgba)));
}

SceneObject* BuildWorldScreen(MenuBuild& b) {
  kit::UiKit& kit = b.kit;
  const UiStyle& st = kit.Style();
  SceneObject* screen = MenuScreenRoot(kit, b.screens, "WorldScreen", true);
  ScreenTitle(kit, screen, Tr(b.engine, "chooseWorld", "CHOOSE A WORLD"));
  Ref<MenuAnimator> menu(b.menu);
  BackButton(kit, screen, [menu] {
    if (menu) menu->SetStage(kMainStage);
  });

  SceneObject* area = kit.Node(screen, "Carousel", {});
  area->GetComponent<ui::RectTransform>()->Stretch(0, 170, 0, 110);
  ui::ScrollView* view = kit.ScrollView(area, "Worlds", {}, {4 * kCard.x, kCard.y + 40}, true, false);
  view->GetRect()->Stretch();
  // The sky shows between the cards; the view's own panel would box them in.
  if (auto* bg = view->Object().GetComponent<ui::Image>()) bg->color = Color(0, 0, 0, 0);
  view->decelerationRate = 0.05f;
  SceneObject* list = &view->content->Object();
  auto* bar = kit.Scrollbar(screen, "WorldScrollbar", true, {{0.5f, 1}, {0, -48}, {520, 26}});
  view->SetHorizontalScrollbar(bar);
  auto* layout = screen->AddComponent<CarouselLayout>();
  layout->viewport = view->GetRect();
  layout->content = view->content;

  auto* swipe = screen->AddComponent<SwipeMenu>();
  swipe->scrollbar = bar;
  swipe->rect = view;
  swipe->items = list;
  swipe->speed = 9;
  swipe->minSize = 0.86f;
  swipe->maxSize = 1.0f;
  swipe->lockVelocity = 300;
  Ref<SwipeMenu> swipeRef(swipe);

  const Vec2 thumb{kCard.x - 40, 300};
  std::vector<Ref<WorldPanel>> panels;
  for (int i = 0; i < 4; ++i) {
    std::string world = SceneManagement::kWorldNames[i];
    SceneObject* card = &Card(kit, list, "World" + world, {{0, 0.5f}, {0, 0}, kCard})->Object();
    card->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
    SceneObject* pic = kit.Node(card, "Thumb", {{0.5f, 0}, {0, 20}, thumb});
    WorldTheme th = ThemeForWorld(i);
    ui::Image* art = kit::GradientImage(pic, th.skyTop, th.skyBottom, 24);
    const std::filesystem::path file =
        i < static_cast<int>(b.content.worldThumbnails.size()) ? b.content.worldThumbnails[i] : "";
    if (auto sprite = WorldThumbnail(b.engine, file, world)) {
      art->sprite = *sprite;
      art->gradient = false;
      art->color = Color(1, 1, 1);
    }
    SceneObject* rim = kit.Node(card, "ThumbRim", {{0.5f, 0}, {0, 4}, thumb + Vec2(32, 32)});
    auto* rimImg = rim->AddComponent<ui::Image>();
    rimImg->color = Color(0, 0, 0, 0);
    rimImg->outlineWidth = 18;
    rimImg->outlineColor = st.colors.panel;
    rimImg->cornerRadius = 40;
    rimImg->raycastTarget = false;
    auto* label = kit.Label(card, "Name", Tr(b.engine, "world" + world, world), 54, st.colors.textDark,
                            {{0.5f, 0}, {0, 340}, {kCard.x - 40, 70}});
    label->style.wrap = false;
    auto* bestCaption =
        kit.Label(card, "BestLabel", Tr(b.engine, "bestMetres", "BEST DISTANCE, M"), st.type.caption,
                  st.colors.textMuted, {{0.5f, 0}, {0, 412}, {kCard.x - 40, 36}});
    bestCaption->style.wrap = false;
    auto* score =
        kit.Label(card, "Score", "0", 48, st.colors.accentDark, {{0.5f, 0}, {0, 448}, {kCard.x - 40, 56}});
    score->style.wrap = false;

    auto* select = kit.Button(card, "SelectButton", Tr(b.engine, "play", "PLAY"), Tone::Primary,
                              {{0.5f, 1}, {0, -34}, {kCard.x - 120, 126}}, Icon::Play);
    auto* unlock = kit.Button(card, "UnlockButton", "0", Tone::Accent,
                              {{0.5f, 1}, {0, -34}, {kCard.x - 120, 126}}, Icon::Coin);
    LockBadge(kit, &unlock->Object(), Tr(b.engine, "lockedLabel", "LOCKED"),
              {{0.5f, 0.5f}, {0, 170 - (kCard.y - 34 - 63)}, {260, 80}});
    auto* panel = card->AddComponent<WorldPanel>();
    panel->level = i;
    panel->price =
        i < static_cast<int>(b.content.shop.worldPrices.size()) ? b.content.shop.worldPrices[i] : 0;
    panel->scoreText = score;
    panel->priceText = ButtonLabel(unlock);
    panel->selectButton = &select->Object();
    panel->unlockButton = unlock;
    panel->menuAnimator = b.menu;
    panel->confirmPopup = b.confirm;
    Ref<WorldPanel> p(panel);
    panels.push_back(p);
    select->onClick.AddPersistentListener([p] {
      if (p) p->OnSelectButton();
    });
    unlock->onClick.AddPersistentListener([p] {
      if (p) p->OnUnlockButton();
    });
    // Accepting the question switches the card to its select button at once.
    if (b.confirm && b.confirm->acceptButton)
      b.confirm->acceptButton->onClick.AddPersistentListener([p] {
        if (p) p->CheckUnlock();
      });
    layout->cards.push_back(card->GetComponent<ui::RectTransform>());
  }
  // Focus follows the carousel: whichever card's button the remote lands on is scrolled to.
  class FocusScroll : public Component {
   public:
    FocusScroll() { ReceiveHooks(kHookUpdate); }
    Ref<SwipeMenu> swipe;
    Ref<SceneObject> list;
    void Update() override {
      SceneObject* f = GetEngine().FocusedObject();
      if (!f || !swipe || !list || f == last_.get()) return;
      last_ = f;
      for (size_t i = 0; i < list->ChildCount(); ++i)
        if (f->IsDescendantOf(list->Child(i))) swipe->ScrollTo(static_cast<int>(i));
    }

   private:
    Ref<SceneObject> last_;
  };
  auto* follow = screen->AddComponent<FocusScroll>();
  follow->swipe = swipe;
  follow->list = list;
  // The world of the last run is the one in the middle when the screen comes up.
  auto* shown = screen->AddComponent<ShownHook>();
  shown->onShown = [swipeRef] {
    if (!swipeRef) return;
    int world = SceneManagement::instance ? static_cast<int>(SceneManagement::instance->activeMap) : 0;
    swipeRef->ScrollTo(world);
  };
  screen->AddComponent<FirstRunShortcut>()->panels = std::move(panels);
  return screen;
}

}  // namespace ridgeline::screens
