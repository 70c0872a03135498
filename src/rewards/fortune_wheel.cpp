/*
 * Runs the fortune wheel: takes the price of a spin, picks where the disc will stop, turns it
 * there and pays the sector's reward. Spin settles the result before the disc moves and stores it
 * in pendingSpin; its callers then save, so the debt outlives the process. GiveReward pays at the
 * end of SpinRoutine, when the wheel is disabled mid-spin, or when another spin begins, and Awake
 * pays what an earlier process left owed. Owned spins live in the shared data, the daily count in
 * the preferences beside its date.
 */
#include "rewards/fortune_wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/counters.h"
#include "core/data_manager.h"
#include "core/prefs.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"

namespace ridgeline {

namespace {
// The disc has 32 tick points.
constexpr float kTickSpacing = 11.25f;
}  // namespace

void FortuneWheel::Awake() {
  dataManager = DataManager::instance;
  Load();
  // A spin paid for in an earlier process that ended before the wheel stopped.
  if (dataManager && dataManager->data.pendingSpin) {
    Reward owed = *dataManager->data.pendingSpin;
    // Cleared before Pay because Pay saves: the payout and the cleared debt land in the same save,
    // and the next start does not pay again.
    dataManager->data.pendingSpin.reset();
    Pay(owed);
  }
}

void FortuneWheel::OnEnable() {
  if (!spinning_ && animator && animator->GetBool("show")) RefreshButtons();
}

void FortuneWheel::OnDisable() {
  if (!spinning_) return;
  spinning_ = false;
  z = target_;
  if (items) items->SetLocalRotation(glm::angleAxis(glm::radians(z), Vec3(0, 0, 1)));
  GiveReward();
}

void FortuneWheel::Load() {
  auto& prefs = Prefs(*this);
  std::string stored = prefs.GetString(LAST_PLAYED_DATE_PREF, DateTimeText(LocalDateTime{}));
  auto day = ParseDateTimeText(stored);
  if (!day)
    // Another build's text or a hand edit: counts as another day, so the daily spins are full again.
    log::Warning("stored \"", LAST_PLAYED_DATE_PREF, "\" \"", stored,
                 "\" is not a date; the daily spins start over");
  if (day && *day == ClockOf(GetEngine().GetServices()).Today()) {
    dailySpins = std::clamp(prefs.GetInt(DAILY_SPINS_PREF, kDailySpins), 0, kDailySpins);
  } else {
    dailySpins = kDailySpins;
  }
  Save();
}

void FortuneWheel::Save() {
  auto& prefs = Prefs(*this);
  prefs.SetInt(DAILY_SPINS_PREF, dailySpins);
  prefs.SetString(LAST_PLAYED_DATE_PREF, DateTimeText(ClockOf(GetEngine().GetServices()).Today()));
}

void FortuneWheel::Show() {
  if (animator) animator->SetBool("show", true);
  RefreshButtons();
}

void FortuneWheel::Hide() {
  if (animator) animator->SetBool("show", false);
}

AdvertFlow* FortuneWheel::Ads() const {
  // The advert manager may be made after the wheel.
  return adsManager ? adsManager.get() : AdvertFlow::current.get();
}

bool FortuneWheel::AdvertsShown() const {
  // Without an advert manager no advert can stand between the player and a daily spin.
  return dataManager && dataManager->data.player.ads && Ads();
}

// Owned spins come first, then the day's free or advert spin, then buying, so no two buttons show
// at once. With adverts on but none loaded, daily and advert are both false and buying is offered.
void FortuneWheel::RefreshButtons() {
  int owned = dataManager ? dataManager->data.spins : 0;
  bool daily = !AdvertsShown() && dailySpins > 0 && owned == 0;
  bool advert = AdvertsShown() && Ads()->IsSpinAdLoaded() && dailySpins > 0 && owned == 0;
  if (spinButton) spinButton->SetActive(owned > 0);
  if (dailyButton) dailyButton->SetActive(daily);
  if (advertDailyButton) advertDailyButton->SetActive(advert);
  if (buyButton) buyButton->SetActive(owned == 0 && !daily && !advert);
  SceneObject* focus = nullptr;
  for (auto& b : buttons)
    if (b && b->Object().ActiveSelf()) focus = &b->Object();
  if (focus) GetEngine().SetFocusedObject(focus);
  if (spinsText) spinsText->SetText(std::to_string(owned));
  std::string left = std::to_string(dailySpins) + "/" + std::to_string(kDailySpins);
  if (dailySpinsText) dailySpinsText->SetText(left);
  if (advertDailySpinsText) advertDailySpinsText->SetText(left);
}

void FortuneWheel::HideButtons() {
  for (auto* b : {&spinButton, &dailyButton, &advertDailyButton, &buyButton})
    if (*b) (*b)->SetActive(false);
}

void FortuneWheel::OnSpinButton() {
  if (tutorialHand && tutorialHand->ActiveSelf()) {
    if (auto* a = AnalyticsOf(GetEngine())) a->DesignEvent("TutorialSpinClicked");
    tutorialHand->SetActive(false);
  }
  if (spinning_ || !dataManager || dataManager->data.spins == 0) return;
  // The spin is taken and its result recorded before the one save, so the saved data holds both
  // changes together.
  dataManager->data.spins -= 1;
  Spin();
  dataManager->SaveData();
}

void FortuneWheel::OnDailySpinButton() {
  if (spinning_ || dailySpins <= 0) return;
  dailySpins -= 1;
  Spin();
  // The owed payout first: a process ending between the two writes leaves a paid spin, never a lost one.
  if (dataManager) dataManager->SaveData();
  Save();
}

void FortuneWheel::OnAdvertButton() {
  if (AdvertFlow* ads = Ads()) ads->ShowSpinAdvert();
}

void FortuneWheel::OnSpinAdvertWatched() {
  // An advert already watched is honoured even with no daily spin left or a spin still turning;
  // the test just keeps the count from going below zero.
  if (dailySpins > 0) dailySpins -= 1;
  Spin();
  if (dataManager) dataManager->SaveData();
  Save();
}

void FortuneWheel::OnBuyButton() {
  if (spinning_ || !dataManager) return;
  PlayerData& wallet = dataManager->data.player;
  if (wallet.Gems() < price) return;
  wallet.Gems(wallet.Gems() - price);
  Spin();
  dataManager->SaveData();
}

// With 8 rewards a sector is 45 degrees: 725 reduces to 5, sector 0, and -30 becomes 330, sector
// 7. A tiny negative angle can round to exactly 360 when 360 is added, and the check on return
// turns the resulting index 8 into 0.
int FortuneWheel::SectorAt(float angle) const {
  int n = static_cast<int>(rewards.size());
  if (n == 0) return 0;
  float s = 360.0f / static_cast<float>(n);
  float a = std::fmod(angle, 360.0f);
  if (a < 0) a += 360.0f;
  int i = static_cast<int>(a / s);
  return i >= n ? 0 : i;
}

float FortuneWheel::ChooseTarget() {
  auto& rng = GetEngine().Random();
  // The distribution leaves out its upper bound; going one step above the larger angle lets that
  // angle occur and keeps the range from being empty when both are equal.
  float hi = std::nextafter(std::max(minAngle, maxAngle), std::numeric_limits<float>::infinity());
  float target = z + std::uniform_real_distribution<float>(std::min(minAngle, maxAngle), hi)(rng);
  if (dataManager && dataManager->firstPlay) {
    // Also lifts the hold on interstitials in AdsManager, which skips them while firstPlay is set.
    dataManager->firstPlay = false;
    target = kFirstPlayTarget;
  }
  // Stop 2 to 10 degrees past the start of a sector, never on a border.
  float s = 360.0f / static_cast<float>(rewards.size());
  int b = std::uniform_int_distribution<int>(2, 10)(rng);
  // With 8 rewards, a target of 1000 and b at 5, 22 whole sectors make 990, the stop is 995, and
  // SectorAt gives 6. Sectors have to be wider than 10 degrees, which allows up to 35 rewards.
  return std::trunc(target / s) * s + static_cast<float>(b);
}

void FortuneWheel::Spin() {
  if (rewards.empty()) return;
  // A spin still turning (a reward arriving mid-spin) pays before the next one starts.
  if (spinning_) {
    StopAllRoutines();
    spinning_ = false;
    z = target_;
    GiveReward();
  }
  HideButtons();
  // What was just paid with shows at once; the rest waits for the payout.
  if (spinsText && dataManager) spinsText->SetText(std::to_string(dataManager->data.spins));
  target_ = ChooseTarget();
  if (dataManager) dataManager->data.pendingSpin = rewards[static_cast<size_t>(SectorAt(target_))];
  spinning_ = true;
  StartRoutine(SpinRoutine());
}

Routine FortuneWheel::SpinRoutine() {
  float timer = 0;
  const float start = z;
  Engine& e = GetEngine();
  while (timer < time) {
    // The curve scales how fast the timer runs, so it has to stay above 0 for the loop to end.
    timer += e.GetTime().unscaledDeltaTime * speed.Evaluate(timer / time);
    float t = std::clamp(timer / time, 0.0f, 1.0f);
    // Eases in and out: t = 0.25 gives about 0.156, so a turn from 0 to 995 then stands near 155.
    float eased = 3 * t * t - 2 * t * t * t;
    z = target_ * eased + start * (1 - eased);
    if (items) items->SetLocalRotation(glm::angleAxis(glm::radians(z), Vec3(0, 0, 1)));
    if (std::fmod(z, kTickSpacing) < 1.0f && SoundPlayer::current) SoundPlayer::current->Play("tick");
    co_await NextFrame{};
  }
  spinning_ = false;
  if (SoundPlayer::current) {
    SoundPlayer::current->ChangeTime("fanfare", 0.4f);
    SoundPlayer::current->Play("fanfare");
  }
  GiveReward();
  // Comes after the payout, which may have added spins and so decides which buttons show.
  RefreshButtons();
}

void FortuneWheel::GiveReward() {
  if (!dataManager || rewards.empty()) return;
  // The payout decided when the spin started; the disc stands on its sector.
  Reward r = dataManager->data.pendingSpin.value_or(rewards[static_cast<size_t>(SectorAt(z))]);
  dataManager->data.pendingSpin.reset();
  Pay(r);
}

void FortuneWheel::Pay(const Reward& r) {
  if (!dataManager) return;
  Data& d = dataManager->data;
  d.player.AddMoney(r.coins);
  d.player.AddGems(r.gems);
  d.spins += r.spins;
  // A gadget is paid when coins, gems and spins are all 0; with 100 coins set, the gadget is
  // ignored.
  if (r.coins == 0 && r.gems == 0 && r.spins == 0 && r.gadget >= 0 &&
      r.gadget < static_cast<int>(d.gadgets.size()))
    d.gadgets[static_cast<size_t>(r.gadget)] = SaturatingAdd(d.gadgets[static_cast<size_t>(r.gadget)], 1);
  dataManager->SaveData();
}

void FortuneWheelTutorial::ShowFortuneWheel() {
  auto dm = DataManager::instance;
  // The first spin clears firstPlay in ChooseTarget, after which this does nothing.
  if (!dm || !dm->firstPlay) return;
  if (fortuneWheel && fortuneWheel->tutorialHand) fortuneWheel->tutorialHand->SetActive(true);
  if (fortuneWheelButton) fortuneWheelButton->onClick.Invoke();
  if (tutorialHand1) tutorialHand1->SetActive(true);
  if (tutorialHand2) tutorialHand2->SetActive(true);
}

}  // namespace ridgeline
