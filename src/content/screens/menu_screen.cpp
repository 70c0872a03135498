#include "content/screens/menu_screen.h"

#include <algorithm>
#include <cmath>

#include "core/scene_management.h"
#include "platform/scene/routine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

Data* LiveData() { return DataManager::instance ? &DataManager::instance->data : nullptr; }

// A short grow-and-settle of a lock that refused a tap.
Routine Pulse(Ref<SceneObject> target, Engine* engine) {
  float t = 0;
  const float length = 0.4f;
  while (target && t < length) {
    float s = 1 + 0.3f * std::sin(t / length * 3.14159f);
    target->SetLocalScale({s, s, 1});
    co_await NextFrame{};
    t += engine->GetTime().unscaledDeltaTime;
  }
  if (target) target->SetLocalScale({1, 1, 1});
}

ui::Image* Fill(SceneObject* o, Color top, Color bottom, float radius) {
  auto* img = o->AddComponent<ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientEnd = bottom;
  img->cornerRadius = radius;
  img->raycastTarget = false;
  return img;
}

// A rounded square turned on its corner: a mountain peak.
ui::Image* Peak(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 top, float size, Color c0,
                Color c1) {
  float half = size * 0.7071f;
  auto* o = kit.Node(parent, name, {{0, 0}, {top.x, top.y + half}, {size, size}});
  o->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
  o->SetLocalRotation(glm::angleAxis(0.785398f, Vec3(0, 0, 1)));
  return Fill(o, c0, c1, size * 0.08f);
}

void WorldArt(kit::UiKit& kit, SceneObject* thumb, int world, Vec2 size) {
  WorldTheme th = ThemeForWorld(world);
  const Color white(1, 1, 1);
  switch (world) {
    case 1:  // dunes under a big sun, a cactus
      Disc(kit, thumb, "Sun", {size.x * 0.72f, size.y * 0.36f}, 70, Color::Hex(0xFFF4B0), Color::Hex(0xFFC23D));
      Disc(kit, thumb, "DuneFar", {size.x * 0.2f, size.y + 150}, 420, th.far, th.far.Shade(-0.08f));
      Disc(kit, thumb, "DuneNear", {size.x * 0.85f, size.y + 190}, 460, th.near, th.near.Shade(-0.1f));
      Fill(kit.Node(thumb, "Cactus", {{0, 0}, {60, size.y - 96}, {22, 70}}), Color::Hex(0x4FA944),
           Color::Hex(0x2E7D32), 11);
      Fill(kit.Node(thumb, "CactusArm", {{0, 0}, {44, size.y - 82}, {18, 34}}), Color::Hex(0x4FA944),
           Color::Hex(0x2E7D32), 9);
      break;
    case 2:  // snowy peaks
      Peak(kit, thumb, "PeakBack", {size.x * 0.7f, 40}, 150, th.far, th.far.Shade(-0.1f));
      Peak(kit, thumb, "PeakFront", {size.x * 0.32f, 62}, 170, th.near, th.near.Shade(-0.15f));
      Peak(kit, thumb, "SnowFront", {size.x * 0.32f, 62}, 44, white, Color::Hex(0xE3EEF8));
      Peak(kit, thumb, "SnowBack", {size.x * 0.7f, 40}, 40, white, Color::Hex(0xE3EEF8));
      Disc(kit, thumb, "Ground", {size.x * 0.5f, size.y + 560}, 1200, Color::Hex(0x6CC653), Color::Hex(0x4FA944));
      break;
    case 3:  // grey ground, craters, the Earth and stars
      Disc(kit, thumb, "Earth", {size.x * 0.74f, 52}, 58, Color::Hex(0x5CC8FF), Color::Hex(0x2E7DD6));
      for (int i = 0; i < 4; ++i)
        kit.IconView(thumb, "Star" + std::to_string(i), Icon::Star,
                     {{0, 0}, {24 + i * 58.0f, 18 + (i % 2) * 40.0f}, {22, 22}}, Color(1, 1, 0.85f, 0.9f));
      Disc(kit, thumb, "Ground", {size.x * 0.5f, size.y + 520}, 1150, th.far, th.near);
      Disc(kit, thumb, "CraterA", {size.x * 0.3f, size.y - 30}, 46, th.near.Shade(-0.1f), th.near);
      Disc(kit, thumb, "CraterB", {size.x * 0.7f, size.y - 18}, 30, th.near.Shade(-0.1f), th.near);
      break;
    default:  // rolling green hills with round trees
      Disc(kit, thumb, "HillFar", {size.x * 0.8f, size.y + 150}, 400, th.far, th.far.Shade(-0.08f));
      for (int i = 0; i < 3; ++i) {
        float x = 48 + i * 44.0f, y = size.y - 92 + (i == 1 ? -12 : 0);
        Fill(kit.Node(thumb, "Trunk" + std::to_string(i), {{0, 0}, {x - 5, y + 20}, {10, 34}}), Color::Hex(0x8A5A32),
             Color::Hex(0x6B4325), 4);
        Disc(kit, thumb, "Tree" + std::to_string(i), {x, y + 8}, 50, Color::Hex(0x3FA544), Color::Hex(0x2A7F36));
      }
      Disc(kit, thumb, "HillNear", {size.x * 0.3f, size.y + 300}, 720, th.near, th.near.Shade(-0.1f));
      break;
  }
}

ui::Image* Ring(kit::UiKit& kit, SceneObject* o, const std::string& name, float inset, float width, float radius,
                Color color) {
  SceneObject* r = kit.Node(o, name, {});
  r->GetComponent<ui::RectTransform>()->Stretch(inset, inset, inset, inset);
  auto* img = r->AddComponent<ui::Image>();
  img->color = Color(0, 0, 0, 0);
  img->outlineWidth = width;
  img->outlineColor = color;
  img->cornerRadius = radius;
  img->raycastTarget = false;
  return img;
}

// A dark pill with a lock and a word, over something the player does not own yet.
SceneObject* LockBadge(kit::UiKit& kit, SceneObject* parent, const std::string& text, const Place& p) {
  SceneObject* o = kit.Node(parent, "Lock", p);
  o->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = Color::Hex(0x1F2B45, 0.85f);
  bg->cornerRadius = p.size.y * 0.5f;
  bg->shadowBlur = 12;
  bg->shadowOffset = {0, 5};
  bg->shadowColor = kit.Style().colors.shadow;
  bg->raycastTarget = false;
  float s = p.size.y * 0.62f;
  kit.IconView(o, "Icon", Icon::Lock, {{0, 0.5f}, {p.size.y * 0.3f, 0}, {s, s}}, kit.Style().colors.focus);
  auto* t = kit.Label(o, "Text", text, p.size.y * 0.42f, kit.Style().colors.textLight,
                      {{1, 0.5f}, {-p.size.y * 0.35f, 0}, {p.size.x - s - p.size.y * 0.6f, p.size.y}});
  t->style.wrap = false;
  t->style.bestFit = true;
  return o;
}

}  // namespace

// --- Wallet ---------------------------------------------------------------------------------------

void WalletDisplay::OnEnable() {
  OnDisable();
  source_ = DataManager::instance;
  if (!source_) return;
  PlayerData& wallet = source_->data.player;
  Ref<WalletDisplay> self(this);
  auto show = [self](bool coins, int value) {
    if (!self) return;
    ui::Text* t = coins ? self->coinsText.get() : self->gemsText.get();
    if (t) t->SetText(FormatCount(self->GetEngine(), value));
  };
  coinsToken_ = wallet.OnMoneyChanged.Subscribe([show](int v) { show(true, v); });
  gemsToken_ = wallet.OnGemsChanged.Subscribe([show](int v) { show(false, v); });
  show(true, wallet.Money());
  show(false, wallet.Gems());
}

void WalletDisplay::OnDisable() {
  if (source_) {
    source_->data.player.OnMoneyChanged.Unsubscribe(coinsToken_);
    source_->data.player.OnGemsChanged.Unsubscribe(gemsToken_);
  }
  source_.reset();
  coinsToken_ = gemsToken_ = 0;
}

// --- Vehicles -------------------------------------------------------------------------------------

int MenuVehicleSelector::Count() const {
  Data* d = LiveData();
  return d ? static_cast<int>(d->vehicles.size()) : 0;
}

bool MenuVehicleSelector::Owned(int vehicle) const {
  Data* d = LiveData();
  return d && vehicle >= 0 && vehicle < static_cast<int>(d->vehicles.size()) && d->vehicles[vehicle].unlocked;
}

bool MenuVehicleSelector::Show(int vehicle) {
  if (vehicle < 0 || vehicle >= Count()) return false;
  shown_ = vehicle;
  Refresh();
  return true;
}

void MenuVehicleSelector::Refresh() {
  Data* d = LiveData();
  int count = Count();
  if (!d || count == 0) return;
  if (shown_ >= count) shown_ = count - 1;
  if (Owned(shown_)) activeVehicle = shown_;
  const std::string& name = d->vehicles[shown_].name;
  bool owned = Owned(shown_);
  if (nameText) nameText->SetText(name);
  if (counterText) counterText->SetText(std::to_string(shown_ + 1) + " / " + std::to_string(count));
  if (lockBadge) lockBadge->SetActive(!owned);
  if (art.root) {
    VehicleLook look = LookForVehicle(name, shown_);
    art.SetLocked(!owned, look);
    // Tall vehicles shrink to stay clear of the name banner.
    float s = std::min(1.35f, 290.0f / look.Height());
    art.root->SetLocalScale({s, s, 1});
  }
  if (previousButton) previousButton->interactable = shown_ > 0;
  if (nextButton) nextButton->interactable = shown_ + 1 < count;
  if (playButton) playButton->interactable = owned;
}

// --- Worlds ---------------------------------------------------------------------------------------

bool WorldPicker::Unlocked(int world) const {
  Data* d = LiveData();
  return d && world >= 0 && world < static_cast<int>(d->levels.size()) && d->levels[world].unlocked;
}

bool WorldPicker::Pick(int world) {
  if (world < 0 || world >= static_cast<int>(cards.size())) return false;
  if (!Unlocked(world)) {
    if (auto* lock = cards[world].lock.get()) StartRoutine(Pulse(Ref<SceneObject>(lock), &GetEngine()));
    return false;
  }
  selected_ = world;
  if (SceneManagement::instance) SceneManagement::instance->SetActiveMap(world);
  Refresh();
  return true;
}

void WorldPicker::Refresh() {
  Data* d = LiveData();
  if (!d) return;
  // The scene flow's choice wins while it is a world the player owns (it survives runs).
  if (auto flow = SceneManagement::instance) {
    int chosen = static_cast<int>(flow->activeMap);
    if (Unlocked(chosen)) selected_ = chosen;
  }
  if (!Unlocked(selected_)) {
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
      if (Unlocked(i)) {
        selected_ = i;
        break;
      }
    if (SceneManagement::instance && Unlocked(selected_)) SceneManagement::instance->SetActiveMap(selected_);
  }
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    Card& c = cards[i];
    int score = i < static_cast<int>(d->levels.size()) ? d->levels[i].score : 0;
    if (c.best)
      c.best->SetText(Tr(GetEngine(), "bestLabel", "Best") + " <color=#E07B00>" + FormatCount(GetEngine(), score) +
                      " m</color>");
    if (c.lock) c.lock->SetActive(!Unlocked(i));
    if (c.selected) c.selected->SetActive(i == selected_ && Unlocked(i));
  }
}

void LoadingSpinner::Update() {
  // Steps of one dot, as a classic spinner turns.
  angle_ += GetEngine().GetTime().unscaledDeltaTime * 360.0f;
  float stepped = std::floor(angle_ / 45.0f) * 45.0f;
  if (spinner) spinner->SetLocalRotation(glm::angleAxis(glm::radians(stepped), Vec3(0, 0, 1)));
  if (art.root) art.SpinWheels(angle_);
}

// --- Building -------------------------------------------------------------------------------------

MenuScreen BuildMenuScreen(Engine& engine, kit::UiKit& kit) {
  const UiStyle& st = kit.Style();
  MenuScreen out;
  out.root = kit.Canvas("Menu");
  kit.Background(out.root);
  SceneObject* scenery = kit.Node(out.root, "Scenery", {});
  scenery->GetComponent<ui::RectTransform>()->Stretch();
  SceneObject* sky = kit.Node(scenery, "Sky", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  auto* sun = Disc(kit, sky, "Sun", {230, 260}, 170, Color::Hex(0xFFF3A6), Color::Hex(0xFFC23D));
  sun->shadowBlur = 70;
  sun->shadowOffset = {0, 0};
  sun->shadowColor = Color::Hex(0xFFE07A, 0.7f);
  Cloud(kit, sky, "CloudA", {560, 300}, 260, 0.9f);
  Cloud(kit, sky, "CloudB", {1520, 330}, 300, 0.85f);
  Cloud(kit, sky, "CloudC", {1180, 190}, 180, 0.7f);
  Hills(kit, scenery, "HillsFar", 560, 40, {Color::Hex(0xB4E59A), Color::Hex(0x94D27E)}, 90);
  Hills(kit, scenery, "HillsNear", 470, 30, {Color::Hex(0x74CC5A), Color::Hex(0x4FA944)}, -300);
  // A darker band at the top keeps the wallet readable over the bright sky.
  SceneObject* topShade = kit.Node(out.root, "TopShade", {});
  topShade->GetComponent<ui::RectTransform>()->Stretch(0, 0, 0, 0);
  topShade->GetComponent<ui::RectTransform>()->anchorMax = {1, 0};
  topShade->GetComponent<ui::RectTransform>()->sizeDelta = {0, 150};
  Fill(topShade, Color::Hex(0x1F4E9A, 0.35f), Color::Hex(0x1F4E9A, 0.0f), 0);

  // The top bar hugs the screen's top, the vehicle stands on the hills just above the worlds, and the
  // worlds and PLAY hug the bottom, on any screen shape.
  SceneObject* frame = kit.Node(out.root, "Frame", {});
  frame->GetComponent<ui::RectTransform>()->Stretch();
  SceneObject* bottom = kit.Node(frame, "Worlds", {{0.5f, 1}, {0, 0}, {1920, 440}});

  // Top bar.
  auto* logo = kit.Label(frame, "Logo", "RIDGELINE", 88, st.colors.textLight, {{0, 0}, {50, 26}, {700, 100}},
                         TextAlign::Left);
  logo->style.wrap = false;
  logo->outlineWidth = 5;
  logo->outlineColor = Color::Hex(0x1C4F9C);
  logo->shadowColor = Color::Hex(0x0B1E40, 0.4f);
  logo->shadowOffset = {0, 7};
  auto* wallet = frame->AddComponent<WalletDisplay>();
  wallet->coinsText = kit.CurrencyPill(frame, "CoinsPill", Icon::Coin, "0", {{1, 0}, {-340, 40}, {360, 80}});
  wallet->gemsText = kit.CurrencyPill(frame, "GemsPill", Icon::Gem, "0", {{1, 0}, {-60, 40}, {230, 80}});
  out.wallet = wallet;

  // The vehicle on show.
  SceneObject* garage = kit.Node(frame, "VehiclePanel", {{0.5f, 1}, {0, -440}, {1400, 500}});
  auto* banner = kit.Panel(garage, "NameBanner", {{0.5f, 0}, {0, 0}, {640, 104}});
  banner->cornerRadius = 52;
  auto* name = kit.Label(&banner->Object(), "Name", "", 58, st.colors.textDark, {{0.5f, 0.5f}, {0, -2}, {600, 90}});
  name->style.wrap = false;
  name->style.bestFit = true;
  auto* counterPill = kit.Node(garage, "Counter", {{0.5f, 0}, {0, 118}, {150, 46}});
  Fill(counterPill, Color::Hex(0x1F2B45, 0.5f), Color::Hex(0x1F2B45, 0.5f), 23);
  auto* counter =
      kit.Label(counterPill, "Text", "", st.type.caption, st.colors.textLight, {{0.5f, 0.5f}, {0, 0}, {150, 46}});
  counter->style.wrap = false;
  auto* podium = kit.Node(garage, "Podium", {{0.5f, 0}, {0, 440}, {760, 70}});
  auto* stand = Fill(podium, Color(1, 1, 1, 0.75f), Color::Hex(0xD8F0C8, 0.55f), 35);
  stand->outlineWidth = 4;
  stand->outlineColor = Color(1, 1, 1, 0.9f);
  auto art = MakeVehicleArt(kit, garage, "Vehicle", {700, 470}, LookForVehicle("Jeep", 0));
  art.shadow->Object().SetActive(false);  // the podium grounds it
  SceneObject* lock = LockBadge(kit, garage, Tr(engine, "lockedLabel", "LOCKED"), {{0, 0}, {700, 330}, {300, 88}});
  auto* prev = kit.IconButton(garage, "PreviousVehicle", Icon::ArrowLeft, Tone::Secondary,
                              {{0, 0.5f}, {70, 40}, {140, 140}});
  auto* next =
      kit.IconButton(garage, "NextVehicle", Icon::ArrowRight, Tone::Secondary, {{1, 0.5f}, {-70, 40}, {140, 140}});
  auto* selector = garage->AddComponent<MenuVehicleSelector>();
  selector->nameText = name;
  selector->counterText = counter;
  selector->lockBadge = lock;
  selector->previousButton = prev;
  selector->nextButton = next;
  selector->art = art;
  Ref<MenuVehicleSelector> sel(selector);
  prev->onClick.AddPersistentListener([sel] {
    if (sel) sel->Previous();
  });
  next->onClick.AddPersistentListener([sel] {
    if (sel) sel->Next();
  });
  out.vehicles = selector;

  // The worlds.
  auto* heading = kit.Label(bottom, "WorldsTitle", Tr(engine, "chooseWorld", "CHOOSE A WORLD"), 40,
                            st.colors.textLight, {{0, 0}, {64, 2}, {700, 52}}, TextAlign::Left);
  heading->outlineWidth = 3;
  heading->outlineColor = Color::Hex(0x2A7F36);
  heading->shadowColor = st.colors.textShadow;
  auto* picker = bottom->AddComponent<WorldPicker>();
  Ref<WorldPicker> pick(picker);
  const Vec2 cardSize{320, 330}, thumbSize{292, 176};
  for (int i = 0; i < 4; ++i) {
    std::string world = SceneManagement::kWorldNames[i];
    SceneObject* card = kit.Node(bottom, "World" + world, {{0, 0}, {60 + i * 346.0f, 58}, cardSize});
    auto* face = card->AddComponent<ui::Image>();
    face->color = st.colors.panel;
    face->gradient = true;
    face->gradientEnd = st.colors.panelAlt;
    face->cornerRadius = 30;
    face->shadowBlur = 22;
    face->shadowOffset = {0, 10};
    face->shadowColor = st.colors.shadow;
    auto* button = card->AddComponent<ui::Button>();
    button->targetGraphic = face;
    SceneObject* thumb = kit.Node(card, "Thumb", {{0.5f, 0}, {0, 14}, thumbSize});
    WorldTheme th = ThemeForWorld(i);
    Fill(thumb, th.skyTop, th.skyBottom, 20);
    thumb->AddComponent<ui::RectMask>();
    WorldArt(kit, thumb, i, thumbSize);
    // The mask clips square; a ring in the card's colour rounds the corners again.
    SceneObject* rim = kit.Node(card, "ThumbRim", {{0.5f, 0}, {0, 0}, thumbSize + Vec2(28, 28)});
    auto* rimImg = rim->AddComponent<ui::Image>();
    rimImg->color = Color(0, 0, 0, 0);
    rimImg->outlineWidth = 16;
    rimImg->outlineColor = st.colors.panel;
    rimImg->cornerRadius = 34;
    rimImg->raycastTarget = false;
    auto* label = kit.Label(card, "Name", Tr(engine, "world" + world, world), 40, st.colors.textDark,
                            {{0.5f, 0}, {0, 200}, {292, 52}});
    label->style.wrap = false;
    auto* best = kit.Label(card, "Best", "", st.type.caption, st.colors.textMuted, {{0.5f, 0}, {0, 254}, {292, 44}},
                           TextAlign::Center, false);
    best->style.wrap = false;
    SceneObject* lockObj = LockBadge(kit, card, Tr(engine, "lockedLabel", "LOCKED"),
                                     {{0, 0}, {cardSize.x * 0.5f, 14 + thumbSize.y * 0.5f}, {220, 70}});
    SceneObject* chosen = kit.Node(card, "Selected", {});
    chosen->GetComponent<ui::RectTransform>()->Stretch(-6, -6, -6, -6);
    Ring(kit, chosen, "Ring", 0, 8, 36, st.colors.primary);
    auto* badge = kit.Node(chosen, "Check", {{1, 0}, {14, -14}, {64, 64}});
    Fill(badge, st.colors.primary.Shade(0.1f), st.colors.primaryDark, 32);
    kit.IconView(badge, "Icon", Icon::Check, {{0.5f, 0.5f}, {0, 0}, {38, 38}}, Color(1, 1, 1));
    button->focusGraphic = Ring(kit, card, "Focus", -14, 8, 44, st.colors.focus);
    button->onClick.AddPersistentListener([pick, i] {
      if (pick) pick->Pick(i);
    });
    picker->cards.push_back({button, best, lockObj, chosen});
  }
  out.worlds = picker;

  // PLAY: the world chosen, the vehicle on show.
  auto* play = kit.Button(frame, "VehicleUpgradePlayBtn", "PLAY", Tone::Primary, {{1, 1}, {-60, -62}, {420, 236}},
                          Icon::Play);
  // Bigger than the kit's buttons: the one control every visit ends on.
  if (auto* l = play->Object().FindChild("Face/Label")) {
    l->GetComponent<ui::RectTransform>()->Stretch(130, 4, 24, 4);
    auto* t = l->GetComponent<ui::Text>();
    t->style.fontSize = 84;
    t->outlineWidth = 4;
  }
  if (auto* ic = play->Object().FindChild("Face/Icon")) ic->GetComponent<ui::RectTransform>()->Place({0, 0.5f}, {34, 0}, {92, 92});
  play->onClick.AddPersistentListener([sel, pick] {
    // Only an owned vehicle in an owned world: the controls say so too, but data can change under them.
    if (!sel || !pick || !sel->CanPlay() || !pick->Unlocked(pick->Selected())) return;
    if (auto flow = SceneManagement::instance) {
      flow->SetActiveMap(pick->Selected());
      flow->Load();
    }
  });
  selector->playButton = play;
  out.play = play;

  // Arrows and Enter start on PLAY.
  if (auto* ui = engine.FindSystem<ui::UiSystem>()) ui->Events().firstSelected = &play->Object();
  selector->Refresh();
  picker->Refresh();
  return out;
}

SceneObject* BuildLoadingScreen(Engine& engine, kit::UiKit& kit) {
  const UiStyle& st = kit.Style();
  SceneObject* root = kit.Canvas("LoadingScreen", 100);
  auto* bg = kit.Background(root);
  bg->color = Color::Hex(0x3F8CFF);
  bg->gradientEnd = Color::Hex(0x1E3F9A);
  bg->raycastTarget = true;  // nothing behind the cover takes taps
  Hills(kit, root, "Hills", 200, 24, {Color::Hex(0x3C78E0), Color::Hex(0x2F5FC4)}, 120);
  SceneObject* sheet = kit.Node(root, "Sheet", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  // A little jeep idles on the crest while its wheels turn with the spinner.
  auto jeep = MakeVehicleArt(kit, sheet, "Jeep", {1660, 880}, LookForVehicle("Jeep", 0));
  jeep.root->SetLocalScale({0.55f, 0.55f, 1});
  auto* logo = kit.Label(sheet, "Logo", "RIDGELINE", 120, st.colors.textLight, {{0.5f, 0}, {0, 250}, {1200, 150}});
  logo->style.wrap = false;
  logo->outlineWidth = 6;
  logo->outlineColor = Color::Hex(0x163F8A);
  logo->shadowColor = Color::Hex(0x0B1E40, 0.4f);
  logo->shadowOffset = {0, 9};
  SceneObject* spinner = kit.Node(sheet, "Spinner", {{0.5f, 0.5f}, {0, 60}, {160, 160}});
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785398f;
    float d = 22 + i * 2.0f;
    Disc(kit, spinner, "Dot" + std::to_string(i), Vec2(80 + 62 * std::sin(a), 80 - 62 * std::cos(a)), d,
         Color(1, 1, 1, 0.25f + 0.75f * i / 7.0f), Color(1, 1, 1, 0.25f + 0.75f * i / 7.0f));
  }
  auto* turn = root->AddComponent<LoadingSpinner>();
  turn->spinner = spinner;
  turn->art = jeep;
  auto* text = kit.Label(sheet, "Text", Tr(engine, "loading", "Loading..."), st.type.heading, st.colors.textLight,
                         {{0.5f, 0.5f}, {0, 210}, {600, 70}});
  text->style.wrap = false;
  text->shadowColor = st.colors.textShadow;
  auto* tip = kit.Label(sheet, "Tip",
                        Tr(engine, "loadingTip", "Tip: grab every fuel can on the road to drive further!"),
                        st.type.caption, Color(1, 1, 1, 0.85f), {{0.5f, 1}, {0, -70}, {1400, 50}});
  tip->style.wrap = false;
  root->SetActive(false);
  return root;
}

}  // namespace ridgeline::screens
