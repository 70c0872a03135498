/*
 * Spends, grants and sells gadgets against one shared state, the per-kind counts in the live save.
 * A press with stock goes through OnUseGadget, which takes one and updates the screen, and then
 * Apply, which runs the kind's effect. A press without stock stores the kind in lastClickedGadget
 * and offers an advert; GiveGadgetReward later adds one to that kind and replays the press, so it
 * ends in the same path.
 */
#include "economy/gadgets.h"

#include "economy/economy_common.h"
#include "economy/popups.h"

namespace ridgeline {

namespace {

void WriteCounts(const std::vector<Ref<ui::Text>>& labels) {
  Data* d = economy::LiveData();
  if (!d) return;
  // Stops at the shorter list: three labels over five counts show kinds 0 to 2.
  for (size_t i = 0; i < labels.size() && i < d->gadgets.size(); ++i)
    if (labels[i]) labels[i]->SetText(std::to_string(d->gadgets[i]));
}

bool Valid(int kind) {
  Data* d = economy::LiveData();
  return d && kind >= 0 && kind < GadgetsManager::kKinds && kind < static_cast<int>(d->gadgets.size());
}

}  // namespace

void GadgetsManager::Start() {
  if (!pointerToggler) pointerToggler = GetEngine().FindComponent<TvPointerSwitch>(true);
  RefreshTexts();
}

void GadgetsManager::RefreshTexts() { WriteCounts(gadgetsCount); }

void GadgetsManager::OnGadgetButton(int kind) {
  if (!Valid(kind)) return;
  Data* d = economy::LiveData();
  if (d->gadgets[kind] > 0) {
    OnUseGadget(kind);
    Apply(kind);
    return;
  }
  if (!d->player.ads) return;
  lastClickedGadget = kind;
  // The magnet's offer stops the run when its popup opens; the others stop it at once.
  if (kind != 0) economy::SetTimeScale(GetEngine(), 0.0f);
  Ref<GadgetsManager> self(this);
  economy::AskText(GetEngine(), "confirmGadgetAd", [self](const std::string& text) {
    if (self) self->ShowConfirmPopup(text);
  });
}

void GadgetsManager::Apply(int kind) {
  auto run = [](const std::function<void()>& f) {
    if (f) f();
  };
  switch (kind) {
    case 0:
      run(effects.magnet);
      break;
    case 1:
      run(effects.coinsChanger);
      break;
    case 2:
      run(effects.radar);
      break;
    case 3:
      if (endSkillsPanel) endSkillsPanel->SetActive(false);
      run(effects.nitro);
      break;
    case 4:
      if (endSkillsPanel) endSkillsPanel->SetActive(false);
      run(effects.restOfFuel);
      break;
    default:
      break;
  }
}

void GadgetsManager::ShowConfirmPopup(const std::string& text) {
  if (advertPopup) {
    // The advert flow is looked up when the player accepts, not when the question opens.
    advertPopup->Show(text, [] {
      if (AdvertFlow::current) AdvertFlow::current->ShowGadgetRewardAdvert();
    });
  }
  economy::SetTimeScale(GetEngine(), 0.0f);
}

void GadgetsManager::GiveGadgetReward() {
  if (!Valid(lastClickedGadget)) return;
  auto& owned = economy::LiveData()->gadgets[lastClickedGadget];
  owned = SaturatingAdd(owned, 1);
  // From 0 the reward makes the count 1, so this replay takes the branch for owned gadgets and
  // brings it back to 0.
  OnGadgetButton(lastClickedGadget);
}

void GadgetsManager::OnUseGadget(int id) {
  if (!Valid(id)) return;
  if (id <= 2 && id < static_cast<int>(activeGadgets.size()) && activeGadgets[id])
    activeGadgets[id]->SetActive(true);
  economy::PlaySound("purchase");
  economy::LiveData()->gadgets[id] -= 1;
  RefreshTexts();
  // The used button goes off before the search below, so that ActiveInHierarchy passes over it and
  // the focus lands on another one.
  if (id < static_cast<int>(buttons.size()) && buttons[id]) buttons[id]->SetActive(false);
  if (!TvPointerSwitch::IsAndroidTV) return;
  if (pointerToggler) pointerToggler->Disable();
  SceneObject* next = nullptr;
  for (auto& b : buttons) {
    if (!b || !b->ActiveInHierarchy()) continue;
    auto* button = b->GetComponent<ui::Button>();
    if (!button || !button->interactable) continue;
    ui::CanvasGroup* group = ui::NearestCanvasGroup(*b);
    if (!group || !group->interactable) continue;
    next = b.get();
    break;
  }
  if (!next) return;
  economy::Focus(GetEngine(), next);
  if (id <= 2 && pointerToggler) pointerToggler->Enable();
}

void GadgetsStore::OnBuyButton(int id) {
  Data* d = economy::LiveData();
  // A cost of 0, the default, sells nothing, so a store whose price was not set gives no gadgets
  // away.
  if (!d || !Valid(id) || cost <= 0 || d->player.Gems() < cost) return;
  economy::PlaySound("purchase");
  d->player.Gems(d->player.Gems() - cost);
  d->gadgets[id] = SaturatingAdd(d->gadgets[id], 1);
  economy::Save();
  RefreshTexts();
}

void GadgetsStore::RefreshTexts() { WriteCounts(gadgetsCount); }

}  // namespace ridgeline
