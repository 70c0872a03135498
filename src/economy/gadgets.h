#pragma once
// Gadgets: one-shot helpers for a run, bought in the menu's store for gems and used from the run
// screen's buttons (Magnet, CoinsChanger, Radar) and from the end-of-fuel panel (Nitro, RestOfFuel).
// Without one, and while adverts are shown, a button offers a rewarded advert that grants one, which is
// used at once.

#include <array>
#include <functional>
#include <vector>

#include "core/partners.h"
#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;

class GadgetsManager : public GadgetAdvertReceiver {
 public:
  enum class Gadgets : int32_t { Magnet = 0, CoinsChanger = 1, Radar = 2, Nitro = 3, RestOfFuel = 4 };
  static constexpr int kKinds = 5;

  // What using each kind does in the world; the world's assembly connects them to its parts (the
  // magnet's volume, the coins, the fuel radar, the tank and the nitro).
  struct Effects {
    std::function<void()> magnet, coinsChanger, radar;
    std::function<void()> nitro;       // the tank's fuel to 3.0 and the nitro switched on
    std::function<void()> restOfFuel;  // a quarter of the tank, the end of the run cancelled
  };

  std::vector<Ref<ui::Text>> gadgetsCount;
  std::vector<Ref<SceneObject>> buttons;
  Ref<SceneObject> endSkillsPanel;
  Ref<ConfirmPopup> advertPopup;
  std::vector<Ref<SceneObject>> activeGadgets;  // kinds 0..2
  Ref<TvPointerSwitch> pointerToggler;
  Effects effects;
  int32_t lastClickedGadget = 0;

  void Start() override;
  void RefreshTexts();
  void GiveGadgetReward() override;
  void ShowConfirmPopup(const std::string& text);
  void OnUseGadget(int id);
  void OnMagnetClisk() { OnGadgetButton(0); }
  void OnCoinsChangerClick() { OnGadgetButton(1); }
  void OnRadarClick() { OnGadgetButton(2); }
  void OnNitroClick() { OnGadgetButton(3); }
  void OnFuelClick() { OnGadgetButton(4); }
  // The pattern all five buttons follow.
  void OnGadgetButton(int kind);

 private:
  void Apply(int kind);
};

class GadgetsStore : public Component {
 public:
  int32_t cost = 0;  // gems per gadget, any kind (from the shop's price list)
  std::vector<Ref<ui::Text>> gadgetsCount;

  void OnEnable() override { RefreshTexts(); }
  void OnBuyButton(int id);
  void RefreshTexts();
};

}  // namespace ridgeline
