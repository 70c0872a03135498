/*
 * Shows the game's own adverts, full screen or as a banner, with pictures drawn from world themes
 * and vehicle art. The controller registers with the advert service as its presenter and reacts to
 * shown and hidden calls. While a full-screen advert is up it counts real time and asks the
 * service to complete or close it; the screen goes away, and time scale and focus come back, only
 * in the hidden call. The builders create the screen, the banner and the internet popup hidden,
 * and wire them up.
 */
#include "content/screens/advert_screens.h"

#include <algorithm>
#include <cmath>

#include "core/keep_alive.h"
#include "core/scene_management.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"
#include "shell/remote_overlay.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

// A world's sky and hills with one of the game's vehicles on them, filling `parent`.
SceneObject* Picture(kit::UiKit& kit, SceneObject* parent, const std::string& name,
                     const content::HouseAdvert& ad, Vec2 size, float vehicleScale) {
  // A negative index becomes world 0, so the picture still gets a theme.
  int world = std::max(0, SceneManagement::WorldIndex(ad.world));
  WorldTheme th = ThemeForWorld(world);
  SceneObject* pic = kit.Node(parent, name, {});
  pic->GetComponent<ui::RectTransform>()->Stretch();
  kit::GradientImage(pic, th.skyTop, th.skyBottom, 0);
  // Sizes below are multiplied by this: in a 110 high banner it is about 0.1, so the 190 sun
  // shrinks to about 19. The vehicle does not use it, which is why the caller passes a separate
  // scale.
  float s = size.y / 1080.0f;  // the picture was drawn for a full-height screen
  if (world == 3) {
    Disc(kit, pic, "Earth", {size.x * 0.78f, size.y * 0.2f}, 170 * s, Color::Hex(0x5CC8FF),
         Color::Hex(0x2E7DD6));
    // The remainder by 3 spreads nine stars over three rows, at 0.08, 0.21 and 0.34 of the height,
    // while they step across from 0.06 to 0.86 of the width.
    for (int i = 0; i < 9; ++i)
      kit.IconView(
          pic, "Star" + std::to_string(i), Icon::Star,
          {{0, 0}, {size.x * (0.06f + i * 0.1f), size.y * (0.08f + 0.13f * (i % 3))}, {30 * s, 30 * s}},
          Color(1, 1, 0.85f, 0.9f));
  } else {
    auto* sun = Disc(kit, pic, "Sun", {size.x * 0.14f, size.y * 0.36f}, 190 * s, Color::Hex(0xFFF3A6),
                     Color::Hex(0xFFC23D));
    sun->shadowBlur = 60 * s;
    sun->shadowOffset = {0, 0};
    sun->shadowColor = Color::Hex(0xFFE07A, 0.6f);
    Cloud(kit, pic, "Cloud", {size.x * 0.7f, size.y * 0.38f}, 300 * s, 0.85f);
  }
  SceneObject* far =
      Hills(kit, pic, "HillsFar", size.y * 0.42f, size.y * 0.05f, {th.far, th.far.Shade(-0.08f)}, 90);
  SceneObject* near =
      Hills(kit, pic, "HillsNear", size.y * 0.3f, size.y * 0.03f, {th.near, th.near.Shade(-0.1f)}, -300);
  far->SetLocalScale({1, 1, 1});
  near->SetLocalScale({1, 1, 1});
  auto art =
      MakeVehicleArt(kit, pic, "Vehicle", {size.x * 0.5f, size.y * 0.72f}, LookForVehicle(ad.vehicle, 0));
  art.root->SetLocalScale({vehicleScale, vehicleScale, 1});
  // Clips what reaches past the picture's edges, which matters most in the small banner thumbnail.
  pic->AddComponent<ui::RectMask>();
  return pic;
}

// Puts `n` in place of the first "{0}", which is 3 characters long: "Closes in {0} s" with 5 gives
// "Closes in 5 s". A translation without the mark is returned unchanged.
std::string WithNumber(std::string text, int n) {
  size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
  return text;
}

// The small "Ad" mark every advert carries.
void AdBadge(kit::UiKit& kit, SceneObject* parent, const Place& p) {
  SceneObject* b = kit.Node(parent, "AdBadge", p);
  kit::GradientImage(b, Color::Hex(0xFFC23D), Color::Hex(0xF2A100), p.size.y * 0.3f);
  auto* t = kit.Label(b, "Text", Tr(kit.GetEngine(), "adMark", "Ad"), p.size.y * 0.62f, Color::Hex(0x1F2B45),
                      {{0.5f, 0.5f}, {0, 0}, {p.size.x - 8, p.size.y}});
  t->style.wrap = false;
  t->style.bestFit = true;  // the word is longer in some languages
}

}  // namespace

// Looked up afresh on each use and null when the engine has no services, so callers test the
// result.
AdvertService* HouseAdvertScreens::Service() const {
  Services* s = GetEngine().GetServices();
  return s ? s->adverts : nullptr;
}

void HouseAdvertScreens::Awake() {
  if (AdvertService* s = Service()) s->SetPresenter(this);
}

// Clears the presenter only while it is still this object, so a successor that has already
// registered stays in place.
void HouseAdvertScreens::OnDestroy() {
  if (AdvertService* s = Service(); s && s->Presenter() == this) s->SetPresenter(nullptr);
}

// Leaves one picture active and wraps the number round the list: with 3 pictures, creative 4 shows
// index 1. Expects a creative of zero or more. A picture that is gone is skipped but keeps its
// index.
void HouseAdvertScreens::ShowCreative(std::vector<Ref<SceneObject>>& pictures, int creative) {
  int n = static_cast<int>(pictures.size());
  for (int i = 0; i < n; ++i)
    if (pictures[i]) pictures[i]->SetActive(i == (n ? creative % n : 0));
}

void HouseAdvertScreens::BannerShown(const std::shared_ptr<Advert>& banner) {
  // Remembered before the early return below, so the matching hide is recognised even when there
  // was nothing to draw.
  banner_ = banner;
  // The banner object is inactive until it is shown, so the search has to include inactive
  // objects.
  auto* view = GetEngine().FindComponent<AdvertBannerView>(true);
  if (adverts.adverts.empty() || !view) return;
  // Wraps the same way as ShowCreative. The pictures were built one for each advert in list order,
  // so title and picture belong together as long as both come from the same list.
  const auto& ad = adverts.adverts[banner->Creative() % adverts.adverts.size()];
  ShowCreative(view->pictures, banner->Creative());
  if (view->title) view->title->SetText(Tr(GetEngine(), ad.title, ad.world));
  view->Object().SetActive(true);
}

void HouseAdvertScreens::BannerHidden(const std::shared_ptr<Advert>& banner) {
  // A late hide for an earlier banner must not take down the one now on screen.
  if (banner_ != banner) return;
  banner_.reset();
  if (auto* view = GetEngine().FindComponent<AdvertBannerView>(true)) view->Object().SetActive(false);
}

void HouseAdvertScreens::FullScreenShown(const std::shared_ptr<Advert>& advert) {
  showing_ = advert;
  elapsed_ = 0;
  Time& time = GetEngine().GetTime();
  // The game stands still behind an advert, as it does behind an advert's own window on a phone.
  timeScaleBefore_ = time.timeScale;
  // The old scale is put back on hiding, so a game that was already paused at 0 stays paused.
  // There is room for one saved scale and one saved focus, so each show needs its hide before the
  // next show.
  time.timeScale = 0;
  focusBefore_ = GetEngine().FocusedObject();
  if (!adverts.adverts.empty()) {
    const auto& ad = adverts.adverts[advert->Creative() % adverts.adverts.size()];
    ShowCreative(fullArt, advert->Creative());
    if (title) title->SetText(Tr(GetEngine(), ad.title, ad.world));
    if (tagline) tagline->SetText(Tr(GetEngine(), ad.tagline, ""));
  }
  // Runs before the root is activated, so the screen opens with a full countdown and not the
  // previous advert's last text.
  RefreshTimer();
  if (fullScreenRoot) fullScreenRoot->SetActive(true);
  if (closeButton) {
    // With a UI system present, focus is set through its event handling; otherwise the engine is
    // told directly.
    if (auto* ui = GetEngine().FindSystem<ui::UiSystem>())
      ui->Events().SetFocused(&closeButton->Object());
    else
      GetEngine().SetFocusedObject(&closeButton->Object());
  }
}

void HouseAdvertScreens::FullScreenHidden(const std::shared_ptr<Advert>& advert) {
  if (showing_ != advert) return;
  // Cleared first: from here Update and CloseShowing do nothing.
  showing_.reset();
  if (fullScreenRoot) fullScreenRoot->SetActive(false);
  GetEngine().GetTime().timeScale = timeScaleBefore_;
  GetEngine().SetFocusedObject(focusBefore_.get());
}

// Only asks the service to close. The screen itself is hidden in FullScreenHidden, so a tap and a
// timed close end in the same place.
void HouseAdvertScreens::CloseShowing() {
  if (!showing_) return;
  if (AdvertService* s = Service()) s->Close(*showing_);
}

void HouseAdvertScreens::RefreshTimer() {
  if (!showing_) return;
  bool rewarded = showing_->Kind() == AdvertKind::Rewarded;
  float length = rewarded ? adverts.rewardedSeconds : adverts.interstitialSeconds;
  float left = std::max(0.0f, length - elapsed_);
  // The 0.01 floor avoids dividing by zero when the configured length is 0.
  if (progressFill) progressFill->fillAmount = std::clamp(elapsed_ / std::max(0.01f, length), 0.0f, 1.0f);
  if (!timerText) return;
  // Rounding up means 4.2 s left reads as 5, and 0 is not shown while time remains.
  int seconds = static_cast<int>(std::ceil(left));
  std::string text;
  if (rewarded && left <= 0)
    text = Tr(GetEngine(), "adRewardEarned", "Reward earned! Close the advert to collect it.");
  else if (rewarded)
    text = WithNumber(Tr(GetEngine(), "adRewardIn", "Reward in {0} s"), seconds);
  else
    text = WithNumber(Tr(GetEngine(), "adClosesIn", "Closes in {0} s"), seconds);
  timerText->SetText(text);
}

void HouseAdvertScreens::Update() {
  if (!showing_) return;
  // Unscaled time is needed because showing the advert set the time scale to 0; scaled time would
  // stand still and the advert would never end.
  elapsed_ += GetEngine().GetTime().unscaledDeltaTime;
  AdvertService* s = Service();
  if (showing_->Kind() == AdvertKind::Rewarded) {
    // A rewarded advert is completed at full length but stays open until the player closes it.
    // This runs again on each frame until then, so Complete has to accept repeated calls.
    if (elapsed_ >= adverts.rewardedSeconds && s) s->Complete(*showing_);
    RefreshTimer();
    return;
  }
  RefreshTimer();
  // Other adverts close by themselves. This comes last because closing can lead to
  // FullScreenHidden, which clears `showing_`.
  if (elapsed_ >= adverts.interstitialSeconds && s) s->Close(*showing_);
}

HouseAdvertScreens* BuildAdvertScreens(Engine& engine, kit::UiKit& kit, content::HouseAdverts adverts) {
  const UiStyle& st = kit.Style();
  // The controller gets an object of its own, apart from the screen, because the screen's root is
  // inactive between adverts and the controller must still wake, register and update.
  auto* control = engine.CreateObject("HouseAdverts");
  control->AddComponent<KeepAlive>();

  // The full-screen advert, over everything but the internet popup.
  SceneObject* full = kit.Canvas("AdvertScreen", 300);
  // Kept at once: it starts hidden, and a keeper on an object hidden before the scene's wake-up never
  // wakes, so the first world load would destroy the advert screen.
  full->KeepAcrossLoads();
  auto* dim = full->AddComponent<ui::Image>();  // nothing behind it takes taps
  dim->color = Color::Hex(0x0B1020);
  SceneObject* art = kit.Node(full, "Picture", {});
  art->GetComponent<ui::RectTransform>()->Stretch();
  std::vector<Ref<SceneObject>> fullArt;
  // One picture for each advert, in list order, since ShowCreative picks by index. They are all
  // built up front and merely switched later.
  for (size_t i = 0; i < adverts.adverts.size(); ++i)
    fullArt.emplace_back(
        Picture(kit, art, "Art" + std::to_string(i), adverts.adverts[i], {1920, 1080}, 1.25f));
  // Titles sit on a soft band so they read over any sky.
  SceneObject* band = kit.Node(full, "TitleBand", {});
  band->GetComponent<ui::RectTransform>()->Stretch();
  // Pulling the lower anchor up to the top edge turns the full stretch into a strip: full width,
  // with the 330 below as its height.
  band->GetComponent<ui::RectTransform>()->anchorMax = {1, 0};
  band->GetComponent<ui::RectTransform>()->sizeDelta = {0, 330};
  kit::GradientImage(band, Color::Hex(0x0B1E40, 0.55f), Color::Hex(0x0B1E40, 0.0f), 0);
  auto* title = kit.Label(full, "Title", "", 96, st.colors.textLight, {{0.5f, 0}, {0, 60}, {1500, 130}});
  title->style.wrap = false;
  title->style.bestFit = true;
  title->style.minSize = 48;
  title->outlineWidth = 5;
  title->outlineColor = Color::Hex(0x163F8A);
  title->shadowColor = Color::Hex(0x0B1E40, 0.45f);
  title->shadowOffset = {0, 8};
  auto* tagline = kit.Label(full, "Tagline", "", 44, st.colors.textLight, {{0.5f, 0}, {0, 190}, {1500, 70}});
  tagline->style.wrap = false;
  tagline->style.bestFit = true;
  tagline->style.minSize = 26;
  tagline->shadowColor = st.colors.textShadow;
  AdBadge(kit, full, {{0, 0}, {40, 40}, {90, 50}});
  auto* close =
      kit.IconButton(full, "AdvertClose", Icon::Close, Tone::Neutral, {{1, 0}, {-40, 30}, {120, 120}});
  SceneObject* footer = kit.Node(full, "Footer", {{0.5f, 1}, {0, -40}, {1100, 120}});
  kit::GradientImage(footer, Color::Hex(0x1F2B45, 0.75f), Color::Hex(0x1F2B45, 0.75f), 40);
  auto* timer = kit.Label(footer, "Timer", "", 36, st.colors.textLight, {{0.5f, 0}, {0, 8}, {1040, 56}});
  timer->style.wrap = false;
  timer->style.bestFit = true;
  auto* fill = kit.ProgressBar(footer, "Progress", 0, {{0.5f, 1}, {0, -14}, {1000, 36}});
  full->SetActive(false);

  auto* screens = control->AddComponent<HouseAdvertScreens>();
  // The list is moved only now, after the picture loop above has read it.
  screens->adverts = std::move(adverts);
  screens->fullScreenRoot = full;
  screens->fullArt = std::move(fullArt);
  screens->title = title;
  screens->tagline = tagline;
  screens->timerText = timer;
  screens->progressFill = fill;
  screens->closeButton = close;
  // The advert's root hides itself, so its back key lives on the kept controller.
  auto* back = control->AddComponent<RemoteOverlay>();
  Ref<SceneObject> fullRef(full);
  back->isOpen = [fullRef] { return fullRef && fullRef->ActiveSelf(); };
  back->root = full;
  back->closeButton = close;
  back->firstFocus = &close->Object();
  back->layer = 5;
  Ref<HouseAdvertScreens> self(screens);
  close->onClick.AddPersistentListener([self] {
    if (self) self->CloseShowing();
  });
  return screens;
}

AdvertBannerView* BuildAdvertBanner(Engine& engine, kit::UiKit& kit, SceneObject* slot,
                                    const content::HouseAdverts& adverts) {
  const UiStyle& st = kit.Style();
  // The size of a phone's 320 x 50 banner on a 1080-high canvas, at the slot's bottom-left.
  const Vec2 bannerSize{704, 110};
  // Both sides are 2.2 times the phone banner: 320 becomes 704 and 50 becomes 110.
  SceneObject* banner = kit.Node(slot, "AdvertBanner", {{0, 1}, {0, 0}, bannerSize});
  auto* face = banner->AddComponent<ui::Image>();
  face->color = Color(1, 1, 1);
  face->gradient = true;
  face->gradientEnd = st.colors.panelAlt;
  face->shadowBlur = 14;
  face->shadowOffset = {0, -3};
  face->shadowColor = st.colors.shadow;
  SceneObject* thumb = kit.Node(banner, "Picture", {{0, 0.5f}, {0, 0}, {210, bannerSize.y}});
  auto* view = banner->AddComponent<AdvertBannerView>();
  for (size_t i = 0; i < adverts.adverts.size(); ++i)
    view->pictures.emplace_back(
        Picture(kit, thumb, "Art" + std::to_string(i), adverts.adverts[i], {210, bannerSize.y}, 0.28f));
  AdBadge(kit, banner, {{0, 0}, {216, 8}, {50, 30}});
  // The title runs from 274 to 554, just short of the play mark, whose left edge is at 704 - 16 -
  // 130 = 558. Its text stays empty until BannerShown fills it.
  auto* title = kit.Label(banner, "Title", "", 34, st.colors.textDark, {{0, 0.5f}, {274, 0}, {280, 96}},
                          TextAlign::Left);
  title->style.bestFit = true;
  title->style.minSize = 20;
  view->title = title;
  SceneObject* cta = kit.Node(banner, "Play", {{1, 0.5f}, {-16, 0}, {130, 66}});
  kit::GradientImage(cta, st.colors.primary.Shade(0.15f), st.colors.primaryDark, 33);
  auto* ctaText = kit.Label(cta, "Text", Tr(engine, "adPlay", "PLAY"), 30, st.colors.textLight,
                            {{0.5f, 0.5f}, {0, 0}, {120, 60}});
  ctaText->style.wrap = false;
  ctaText->style.bestFit = true;
  banner->SetActive(false);
  return view;
}

InternetPopup* BuildInternetPopup(Engine& engine, kit::UiKit& kit) {
  SceneObject* canvas = kit.Canvas("InternetPopupCanvas", 310);
  // A keeper component is enough here because this canvas object stays active; only the popup's
  // own canvas component below is disabled.
  canvas->AddComponent<KeepAlive>();
  auto popup =
      kit.MakePopup(canvas, "InternetPopup", Tr(engine, "internetTitle", "No advert right now"),
                    Tr(engine, "internetMessage",
                       "There is no advert to show at the moment. Check your internet connection and try "
                       "again in a moment."),
                    Tr(engine, "ok", "OK"), "");
  // Hidden from the first frame, before its animator has run.
  if (auto* c = popup.root->GetComponent<ui::Canvas>()) c->SetEnabled(false);
  // Zero alpha hides the popup, and turning off interaction keeps its button from taking input
  // while it is unseen.
  if (auto* g = popup.root->GetComponent<ui::CanvasGroup>()) {
    g->alpha = 0;
    g->interactable = false;
  }
  auto* component = canvas->AddComponent<InternetPopup>();
  component->animator = popup.animator;
  auto* back = popup.root->AddComponent<RemoteOverlay>();
  back->animator = popup.animator;
  back->closeButton = popup.accept;
  // One above the full-screen advert's layer 5, matching the canvas order of 310 over 300.
  back->layer = 6;
  Ref<InternetPopup> self(component);
  popup.accept->onClick.AddPersistentListener([self] {
    if (self) self->Hide();
  });
  return component;
}

}  // namespace ridgeline::screens
