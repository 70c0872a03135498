#pragma once
// What the local advert service shows: the game's own adverts for its other worlds and vehicles. A
// banner at the bottom-left of the menu, full-screen interstitials that close by themselves after a
// few seconds or on their close button, and rewarded adverts that pay only when watched to the end.
// Also the internet popup, shown when an advert cannot be played now.

#include <memory>
#include <vector>

#include "content/adverts/house_adverts.h"
#include "content/screens/scenery.h"
#include "platform/services/adverts.h"
#include "rewards/internet_popup.h"

namespace ridgeline::screens {

// The banner's picture and words, in the menu's banner slot: shown while a banner is loaded.
class AdvertBannerView : public Component {
 public:
  std::vector<Ref<SceneObject>> pictures;  // one per house advert
  Ref<ui::Text> title;
};

class HouseAdvertScreens : public Component, public AdvertPresenter {
 public:
  HouseAdvertScreens() { ReceiveHooks(kHookUpdate); }

  content::HouseAdverts adverts;
  Ref<SceneObject> fullScreenRoot;        // "AdvertScreen": the full-screen advert's canvas
  std::vector<Ref<SceneObject>> fullArt;  // one picture per house advert
  Ref<ui::Text> title, tagline, timerText;
  Ref<ui::Image> progressFill;
  Ref<ui::Button> closeButton;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void BannerShown(const std::shared_ptr<Advert>& banner) override;
  void BannerHidden(const std::shared_ptr<Advert>& banner) override;
  void FullScreenShown(const std::shared_ptr<Advert>& advert) override;
  void FullScreenHidden(const std::shared_ptr<Advert>& advert) override;

  // The close button: ends the advert on screen (a rewarded one watched to its end has already paid).
  void CloseShowing();
  const std::shared_ptr<Advert>& Showing() const { return showing_; }
  float ShowingSeconds() const { return elapsed_; }

 private:
  AdvertService* Service() const;
  void ShowCreative(std::vector<Ref<SceneObject>>& pictures, int creative);
  void RefreshTimer();
  std::shared_ptr<Advert> banner_, showing_;
  float elapsed_ = 0;
  float timeScaleBefore_ = 1;
  Ref<SceneObject> focusBefore_;
};

// Builds the kept canvas of the full-screen adverts and their controller. Call once, with the menu's
// managers.
HouseAdvertScreens* BuildAdvertScreens(Engine& engine, kit::UiKit& kit, content::HouseAdverts adverts);
// Builds the banner "AdvertBanner" into `slot` (the menu's banner slot, bottom-left), hidden.
AdvertBannerView* BuildAdvertBanner(Engine& engine, kit::UiKit& kit, SceneObject* slot,
                                    const content::HouseAdverts& adverts);
InternetPopup* BuildInternetPopup(Engine& engine, kit::UiKit& kit);

}  // namespace ridgeline::screens
