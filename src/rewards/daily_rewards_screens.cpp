/*
 * Draws the day's progress toward the distance rewards and passes collect presses on to payment.
 * DailyRewardsManager owns the figures that the components here read. A press goes through
 * AdvertFlow when adverts apply and otherwise straight to GiveReward. Once GiveReward has paid, it
 * calls back: the popup shows what was paid, the menu redraws, and the strip drops its buttons.
 * The strip's Refresh compares Progress with ProgressAtStart, so it has to come after the run's
 * distance was counted.
 */
#include "rewards/daily_rewards_screens.h"

#include <algorithm>
#include <cstdio>

#include "core/data_manager.h"
#include "core/partners.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "rewards/daily_rewards_manager.h"

namespace ridgeline {

namespace {

DailyRewardsManager* Manager() { return DailyRewardsManager::Instance.get(); }

std::string OutOf(int shown, int cost, const char* colorTag) {
  return std::to_string(shown) + colorTag + "/" + std::to_string(cost);
}

// Shows only the child at `index` (none when it is out of range).
void ShowOnlyChild(SceneObject* parent, int index) {
  if (!parent) return;
  for (size_t i = 0; i < parent->ChildCount(); ++i) parent->Child(i)->SetActive(static_cast<int>(i) == index);
}

void SetText(const Ref<ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

}  // namespace

void SetBar(ui::Slider* bar, int value, int maximum) {
  if (!bar) return;
  bar->minValue = 0;
  // A cost of 0 or less still gives the bar a range of one instead of an empty one.
  bar->maxValue = static_cast<float>(std::max(1, maximum));
  bar->SetValueWithoutNotify(static_cast<float>(value));
}

std::string FactorText(float x) {
  char buf[32];
  // Six significant digits and no trailing zeros: 1.1 held as a float widens to about 1.10000002
  // and still prints as 1.1.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(x));
  return buf;
}

// --- Menu panel -----------------------------------------------------------------------------------

void DailyRewardsMenuGift::Awake() {
  if (!menu && Object().Parent()) menu = Object().Parent()->GetComponentInParent<DailyRewardsMenu>();
}

int DailyRewardsMenuGift::Index() const {
  SceneObject* parent = Object().Parent();
  if (!parent) return 0;
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    if (parent->Child(i) == &Object()) return static_cast<int>(i);
  return 0;
}

void DailyRewardsMenuGift::ShowCollectButton() {
  bool ads = Manager() && Manager()->AdvertsApply();
  if (collectPanel) collectPanel->SetActive(true);
  if (collect) collect->SetActive(ads);
  if (collectNoAds) collectNoAds->SetActive(!ads);
}

void DailyRewardsMenuGift::HideCollectButton() {
  if (hidingPanel) hidingPanel->SetActive(true);
  if (collect) collect->SetActive(false);
  if (collectNoAds) collectNoAds->SetActive(false);
  if (collectPanel) collectPanel->SetActive(false);
}

void DailyRewardsMenuGift::OnAdClicked() {
  DailyRewardsManager* m = Manager();
  if (!m) return;
  int index = Index();
  if (m->AdvertsApply()) {
    // AdvertsApply has already checked that AdvertFlow::current is set. The advert path pays later
    // through the same GiveReward, which ignores an index that is not pending.
    AdvertFlow::current->ShowDailyRewardAdvert(index);
  } else {
    m->GiveReward(index);
  }
}

void DailyRewardsMenu::Awake() {
  // Refresh may run this again when the list is empty, and clearing first keeps entries from being
  // doubled. The order has to match the reward order, since Refresh pairs the two lists by
  // position.
  elements.clear();
  for (auto* g : Object().GetComponentsInChildren<DailyRewardsMenuGift>(true)) {
    elements.emplace_back(g);
    g->menu = this;
  }
}

void DailyRewardsMenu::Show() {
  if (animator) animator->SetBool("show", true);
  Refresh();
}

void DailyRewardsMenu::Hide() {
  if (animator) animator->SetBool("show", false);
}

void DailyRewardsMenu::Refresh() {
  DailyRewardsManager* m = Manager();
  if (!m) return;
  if (elements.empty()) Awake();
  // With costs 500, 1000 and 2000, progress 1000 and the second reward pending, the first entry is
  // covered at 500/500, the second offers its button at 1000/1000 and the third stands open at
  // 1000/2000.
  for (size_t i = 0; i < m->rewards.size() && i < elements.size(); ++i) {
    const DailyReward& r = m->rewards[i];
    DailyRewardsMenuGift* g = elements[i].get();
    if (!g) continue;
    int shown;
    if (m->Progress < r.cost) {
      if (g->hidingPanel) g->hidingPanel->SetActive(false);
      shown = m->Progress;
    } else if (m->uncollectedRewards == static_cast<int>(i) + 1) {
      g->ShowCollectButton();
      shown = r.cost;
    } else {
      g->HideCollectButton();
      shown = r.cost;
    }
    SetText(g->value, OutOf(shown, r.cost, "<color=#557190>"));
    SetBar(g->slider.get(), shown, r.cost);
  }
}

// --- Game-over strip ------------------------------------------------------------------------------

void DailyRewardsReminder::Awake() { rewardsManager = DailyRewardsManager::Instance; }

// Gives null for fewer than three rewards, so a caller that got a list can use its last element
// without a test for empty.
const std::vector<DailyReward>* DailyRewardsReminder::Rewards() const {
  auto* m = rewardsManager.get();
  return m && m->rewards.size() >= 3 ? &m->rewards : nullptr;
}

// The comparison is strict: with costs 500, 1000 and 2000, exactly 500 already gives the 1000
// reward, and 2000 or more gives the last one.
const DailyReward* DailyRewardsReminder::GetNextReward(int p) const {
  const auto* list = Rewards();
  if (!list) return nullptr;
  for (const auto& r : *list)
    if (r.cost > p) return &r;
  return &list->back();
}

void DailyRewardsReminder::SetIcon(const DailyReward* r) {
  const auto* list = Rewards();
  if (!list || !r || !icons) return;
  // The position comes from pointer distance, so r has to point into the manager's own list; a
  // copy of a reward would give a meaningless index.
  ShowOnlyChild(icons.get(), static_cast<int>(r - list->data()));
}

void DailyRewardsReminder::ShowCollect() {
  if (!animator || !rewardsManager) return;
  animator->SetBool(rewardsManager->AdvertsApply() ? "show" : "showNoAds", true);
}

void DailyRewardsReminder::Refresh() {
  if (!rewardsManager) rewardsManager = DailyRewardsManager::Instance;
  DailyRewardsManager* m = rewardsManager.get();
  if (!m || !Rewards() || m->DayDone()) {
    Object().SetActive(false);
    return;
  }
  if (m->Progress != m->ProgressAtStart || m->uncollectedRewards == 0) {
    StartRoutine(Slide());
    return;
  }
  // Pending since before the run, and the run added nothing: offer it straight away.
  const DailyReward* r = nullptr;
  for (const auto& each : m->rewards)
    if (each.cost <= m->Progress) r = &each;
  if (!r) return;
  SetIcon(r);
  m->ProgressAtStart = r->cost;
  SetBar(slider.get(), m->Progress, r->cost);
  SetText(value, OutOf(m->Progress, r->cost, "<#FFFFFF>"));
  ShowCollect();
}

Routine DailyRewardsReminder::Slide() {
  DailyRewardsManager* m = rewardsManager.get();
  if (!m || !Rewards()) co_return;
  sliding_ = true;
  float timer = 0;
  const int current = m->Progress;
  const int start = m->ProgressAtStart;
  const DailyReward* n = GetNextReward(start);
  const DailyReward* last = n;
  SetBar(slider.get(), start, n->cost);
  SetText(value, OutOf(start, n->cost, "<#FFFFFF>"));
  SetIcon(n);
  co_await WaitUnscaledSeconds{delay};
  if (SoundPlayer::current) SoundPlayer::current->Play("rewardProgress");
  Engine& e = GetEngine();
  while (true) {
    if (timer >= time) break;
    if (waitForAd) co_await WaitUntil{[this] { return !waitForAd; }};
    timer += e.GetTime().unscaledDeltaTime;
    float t = time > 0 ? std::clamp(timer / time, 0.0f, 1.0f) : 1.0f;
    // From 400 to 500 with time at 1.5, a timer of 0.75 gives t = 0.5 and shows 450. At t = 1 the
    // value lands exactly on the end.
    progress = static_cast<int>(start + static_cast<double>(current - start) * t);
    if (!rewardsManager || !Rewards()) break;
    // n changes when the bar reaches a cost, which is what the test below looks for. At the last
    // reward n stays the same, hence the separate comparison with its cost.
    n = GetNextReward(progress);
    SetBar(slider.get(), progress, n->cost);
    SetText(value, OutOf(progress, n->cost, "<#FFFFFF>"));
    // The collect button comes as the bar passes a reward's cost (or reaches the last one); the bar
    // then waits there.
    if (m->uncollectedRewards > 0 && (n != last || progress >= Rewards()->back().cost)) {
      ShowCollect();
      waitForAd = true;
    }
    last = n;
    co_await NextFrame{};
  }
  sliding_ = false;
}

void DailyRewardsReminder::HideButtons() {
  if (animator) {
    animator->SetBool("show", false);
    animator->SetBool("showNoAds", false);
  }
  DailyRewardsManager* m = rewardsManager.get();
  if (!m || !Rewards()) return;
  if (m->DayDone()) {
    Object().SetActive(false);
    return;
  }
  // GiveReward calls this after clearing the pending mark. If the day is not done, the bar moves
  // on to the next goal, such as 500/1000 after the first of the rewards costing 500 and 1000.
  const DailyReward* n = GetNextReward(m->Progress);
  SetBar(slider.get(), m->Progress, n->cost);
  SetText(value, OutOf(m->Progress, n->cost, "<#FFFFFF>"));
  SetIcon(n);
}

void DailyRewardsReminder::OnAdClicked() {
  DailyRewardsManager* m = rewardsManager.get();
  if (!m) return;
  int index = -1;
  // Rewards ascend in cost, so the last match is the highest one reached; -1 means none was, and
  // the press does nothing.
  for (size_t i = 0; i < m->rewards.size(); ++i)
    if (m->rewards[i].cost <= m->Progress) index = static_cast<int>(i);
  if (index < 0) return;
  if (m->AdvertsApply()) {
    AdvertFlow::current->ShowDailyRewardAdvert(index);
  } else {
    m->GiveReward(index);
  }
}

// --- Collect popup --------------------------------------------------------------------------------

void DailyRewardsCollector::Show(int reward, const DailyReward& r) {
  if (animator) animator->SetBool("show", true);
  if (SoundPlayer::current) SoundPlayer::current->Play("fanfare");
  ShowOnlyChild(icons.get(), reward);
  SetText(coins, std::to_string(r.coins));
  SetText(gems, std::to_string(r.gems));
  SetText(spins, std::to_string(r.spins));
  SetText(multiplier, FactorText(r.multiplier.x) + "x");
  if (next) GetEngine().SetFocusedObject(next.get());
  if (group) group->interactable = true;
}

void DailyRewardsCollector::Hide() {
  // Input goes off before the focus moves and the closing animation starts, so the popup's buttons
  // take no further presses.
  if (group) group->interactable = false;
  if (toSelectWhenCollected) GetEngine().SetFocusedObject(toSelectWhenCollected.get());
  if (animator) animator->SetBool("show", false);
}

void DailyRewardsCollector::SetSelected(SceneObject* o) { GetEngine().SetFocusedObject(o); }

// --- Labels ---------------------------------------------------------------------------------------

void LocalizeDayString::Start() {
  Services* s = GetEngine().GetServices();
  if (!s || !s->localization) return;
  Ref<LocalizeDayString> self(this);
  s->localization->GetLocalizedStringAsync("day", [self](const std::string& word) {
    // The word may arrive after the label is gone, so the reference is tested first. The number is
    // read at that moment, not when the request was made.
    if (self && self->text) self->text->SetText(word + " " + std::to_string(self->number));
  });
}

void MultiplierLabel::Update() {
  long long remaining = 0;
  DailyRewardsManager* m = Manager();
  if (m && m->HasMultiplier(&remaining)) {
    char buf[16];
    // 125 seconds gives 02:05. Minutes are taken modulo 60, which holds each field to two digits
    // and the text within the buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(remaining / 60 % 60),
                  static_cast<int>(remaining % 60));
    if (timeRemainingText) timeRemainingText->SetText(buf);
    if (multiplierText && DataManager::instance)
      multiplierText->SetText("x" + FactorText(DataManager::instance->data.multiplierData.reward.x));
    if (enableIfHasMultiplier) enableIfHasMultiplier->alpha = 1;
  } else if (enableIfHasMultiplier) {
    enableIfHasMultiplier->alpha = 0;
  }
}

}  // namespace ridgeline
