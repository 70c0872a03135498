/*
 * Runs house adverts as small state machines driven by the time handed to Pump. Load stamps a due
 * time, Pump turns due loads into Loaded or Failed, and Show, Complete and Close carry a
 * full-screen advert through its showing. Advert events are queued and delivered at the end of a
 * Pump, while the presenter is told at once. The adverts_ list keeps an advert alive until Forget
 * drops it.
 */
#include "platform/services/adverts.h"

#include <algorithm>
#include <cmath>

namespace ridgeline {

void AdvertService::Initialize(std::function<void()> onComplete) {
  ++initializeCalls_;
  if (onComplete) pendingInit_.push_back(std::move(onComplete));
}

std::shared_ptr<Advert> AdvertService::Make(AdvertKind kind, const std::string& unitId) {
  auto ad = std::make_shared<Advert>();
  ad->kind_ = kind;
  ad->unitId_ = unitId;
  adverts_.push_back(ad);
  return ad;
}

std::shared_ptr<Advert> AdvertService::CreateBanner(const std::string& unitId, int width, int height,
                                                    AdvertPosition position) {
  auto ad = Make(AdvertKind::Banner, unitId);
  ad->width_ = width;
  ad->height_ = height;
  ad->position_ = position;
  return ad;
}

std::shared_ptr<Advert> AdvertService::CreateInterstitial(const std::string& unitId) {
  return Make(AdvertKind::Interstitial, unitId);
}

std::shared_ptr<Advert> AdvertService::CreateRewarded(const std::string& unitId) {
  return Make(AdvertKind::Rewarded, unitId);
}

bool AdvertService::NextLoadFills() {
  // Evenly spread: a rate of 0.5 fills every other load, so a test of "no fill" is never luck.
  fillCredit_ += std::clamp(settings_.fillRate, 0.0f, 1.0f);
  // At a rate of 0.5 the credit goes to 0.5, then to 1.0, which fills and returns it to 0. The
  // tolerance accepts a sum that rounding left just under 1.
  if (fillCredit_ >= 1.0 - 1e-9) {
    fillCredit_ -= 1.0;
    return true;
  }
  return false;
}

void AdvertService::Load(Advert& advert) {
  if (advert.state_ == Advert::State::Destroyed || advert.state_ == Advert::State::Showing) return;
  advert.state_ = Advert::State::Loading;
  // now_ moves only in Pump, so after Pump(10) a half-second load is due at 10.5. Loading again
  // before then restarts the wait.
  advert.loadDueAt_ = now_ + std::max(0.0f, settings_.loadSeconds);
  ++loads_;
}

std::shared_ptr<Advert> AdvertService::Shared(Advert& advert) const {
  for (auto& a : adverts_)
    if (a.get() == &advert) return a;
  return nullptr;
}

void AdvertService::Forget(Advert& advert) {
  adverts_.erase(std::remove_if(adverts_.begin(), adverts_.end(),
                                [&](const std::shared_ptr<Advert>& a) { return a.get() == &advert; }),
                 adverts_.end());
}

void AdvertService::Show(Advert& advert) {
  if (advert.kind_ == AdvertKind::Banner || advert.state_ != Advert::State::Loaded) return;
  // Looked up before the state changes, so an advert already released is left as it was.
  auto ad = Shared(advert);
  if (!ad) return;
  advert.state_ = Advert::State::Showing;
  advert.earned_ = false;
  if (presenter_) presenter_->FullScreenShown(ad);
}

void AdvertService::Destroy(Advert& advert) {
  if (advert.state_ == Advert::State::Destroyed || advert.releaseOnClose_) return;
  // Release waits for Close. The state must not become Destroyed here, or Pump would drop the
  // close event.
  if (advert.state_ == Advert::State::Showing) {
    advert.releaseOnClose_ = true;
    return;
  }
  // Keeps the advert alive through Forget; OnScreen has to be read before the state changes.
  auto ad = Shared(advert);
  bool bannerOnScreen = advert.OnScreen();
  advert.state_ = Advert::State::Destroyed;
  if (presenter_ && bannerOnScreen && ad) presenter_->BannerHidden(ad);
  Forget(advert);
}

void AdvertService::Complete(Advert& advert) {
  if (advert.kind_ != AdvertKind::Rewarded || advert.state_ != Advert::State::Showing || advert.earned_)
    return;
  advert.earned_ = true;
  if (auto ad = Shared(advert)) Queue(ad, &Advert::onUserEarnedReward);
}

void AdvertService::Close(Advert& advert) {
  if (advert.state_ != Advert::State::Showing) return;
  auto ad = Shared(advert);
  if (!ad) return;
  // Set before the presenter is told, so a nested Close returns early.
  advert.state_ = Advert::State::Shown;
  if (presenter_) presenter_->FullScreenHidden(ad);
  Queue(ad, &Advert::onClosed);
  // The queued event holds its own pointer, so the advert outlives this.
  if (advert.releaseOnClose_) Forget(advert);
}

void AdvertService::Queue(std::shared_ptr<Advert> advert, std::function<void()> Advert::*event) {
  events_.emplace_back(std::move(advert), event);
}

void AdvertService::Pump(double now) {
  now_ = now;
  if (!pendingInit_.empty()) {
    initialized_ = true;
    // Moved out first, so an Initialize made from a callback waits for the next Pump.
    auto done = std::move(pendingInit_);
    pendingInit_.clear();
    for (auto& f : done) f();
  }
  // Loads that are due; a copy, since an event handler may create or destroy adverts.
  auto live = adverts_;
  for (auto& ad : live) {
    if (ad->state_ != Advert::State::Loading || ad->loadDueAt_ > now_ + 1e-9) continue;
    if (settings_.reachable && NextLoadFills()) {
      ad->state_ = Advert::State::Loaded;
      // With 8 creatives the numbers run from 0 to 7 and start again; the minimum of 1 avoids a
      // modulo by zero.
      ad->creative_ = nextCreative_++ % std::max(1, settings_.creatives);
      Queue(ad, &Advert::onLoaded);
      if (ad->kind_ == AdvertKind::Banner && presenter_) presenter_->BannerShown(ad);
    } else {
      ad->state_ = Advert::State::Failed;
      Queue(ad, &Advert::onFailedToLoad);
    }
  }
  auto events = std::move(events_);
  events_.clear();
  for (auto& [ad, event] : events) {
    // It may have been destroyed since queueing, even by an earlier handler in this batch.
    if (ad->state_ == Advert::State::Destroyed) continue;
    auto& handler = (*ad).*event;
    if (handler) {
      auto call = handler;  // the handler may replace itself
      call();
    }
  }
}

std::vector<std::shared_ptr<Advert>> AdvertService::Live() const { return adverts_; }

// Gives the oldest advert of the kind. The pointer leads into adverts_, so creating or releasing
// an advert can invalidate it.
const std::shared_ptr<Advert>* AdvertService::Find(AdvertKind kind) const {
  for (auto& a : adverts_)
    if (a->kind_ == kind) return &a;
  return nullptr;
}

}  // namespace ridgeline
