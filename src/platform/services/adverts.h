#pragma once
// The advert service: banner, interstitial and rewarded adverts with their events. This one is local:
// it serves the game's own house adverts with no network at all, and its fill rate, load time and
// reachability are settings, so every path of the advert flows can be played and tested.
//
//   auto ad = service.CreateRewarded("unit-id");
//   ad->onUserEarnedReward = [] { ... };   // events arrive on the main thread, from Pump
//   service.Load(*ad);                      // an empty request: no targeting
//   if (ad->IsLoaded()) service.Show(*ad);  // the presenter draws it; Close/Complete end it
//
// The game draws the adverts: a presenter (set by the game's screens) is told when one goes on or off
// the screen and reports back through Close() and Complete().

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ridgeline {

enum class AdvertKind { Banner, Interstitial, Rewarded };
enum class AdvertPosition { BottomLeft, BottomCenter, Top };

class AdvertService;

// One advert of one placement, from creation to Destroy.
class Advert {
 public:
  enum class State { Created, Loading, Loaded, Failed, Showing, Shown, Destroyed };

  AdvertKind Kind() const { return kind_; }
  const std::string& UnitId() const { return unitId_; }
  State GetState() const { return state_; }
  bool IsLoaded() const { return state_ == State::Loaded; }
  bool Destroyed() const { return state_ == State::Destroyed; }
  // Banners only.
  int Width() const { return width_; }
  int Height() const { return height_; }
  AdvertPosition Position() const { return position_; }
  // Which house advert the service picked when it loaded (a number the presenter maps to a picture).
  int Creative() const { return creative_; }
  // A banner is on screen, or a full-screen advert is being shown.
  bool OnScreen() const {
    return state_ == State::Showing || (kind_ == AdvertKind::Banner && state_ == State::Loaded);
  }

  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onClosed;
  std::function<void()> onUserEarnedReward;  // rewarded only: watched to the end

 private:
  friend class AdvertService;
  AdvertKind kind_ = AdvertKind::Banner;
  std::string unitId_;
  State state_ = State::Created;
  int width_ = 0, height_ = 0;
  AdvertPosition position_ = AdvertPosition::BottomLeft;
  int creative_ = 0;
  double loadDueAt_ = 0;
  bool earned_ = false;
  bool releaseOnClose_ = false;
};

// What draws the adverts. The presenter ends a full-screen advert through AdvertService::Close, and
// marks a rewarded one watched through AdvertService::Complete before closing it.
class AdvertPresenter {
 public:
  virtual ~AdvertPresenter() = default;
  virtual void BannerShown(const std::shared_ptr<Advert>& banner) = 0;
  virtual void BannerHidden(const std::shared_ptr<Advert>& banner) = 0;
  virtual void FullScreenShown(const std::shared_ptr<Advert>& advert) = 0;
  virtual void FullScreenHidden(const std::shared_ptr<Advert>& advert) = 0;
};

struct AdvertSettings {
  bool reachable = true;     // the device reports a network; off: every load fails
  float fillRate = 1.0f;     // share of loads that get an advert (0..1), spread evenly, not at random
  float loadSeconds = 0.5f;  // real seconds from Load to its event
  int creatives = 8;         // how many house adverts there are to pick from
};

class AdvertService {
 public:
  explicit AdvertService(AdvertSettings settings = {}) : settings_(settings) {}

  AdvertSettings& Settings() { return settings_; }
  const AdvertSettings& Settings() const { return settings_; }
  // Network reachability as the device reports it.
  bool Reachable() const { return settings_.reachable; }
  void SetReachable(bool on) { settings_.reachable = on; }

  // Reports completion from the next Pump.
  void Initialize(std::function<void()> onComplete);
  bool Initialized() const { return initialized_; }
  int InitializeCalls() const { return initializeCalls_; }

  std::shared_ptr<Advert> CreateBanner(const std::string& unitId, int width, int height,
                                       AdvertPosition position);
  std::shared_ptr<Advert> CreateInterstitial(const std::string& unitId);
  std::shared_ptr<Advert> CreateRewarded(const std::string& unitId);
  void Load(Advert& advert);
  // A loaded interstitial or rewarded advert goes on screen; anything else is ignored.
  void Show(Advert& advert);
  // Releases it: no further events. A banner on screen disappears; a full-screen advert being shown
  // stays until it is closed (its close event still comes), as a real one would.
  void Destroy(Advert& advert);

  // The presenter's side: the advert on screen was closed (by its button or its timer), or a rewarded
  // one was watched to its end (the reward event comes from the next Pump, before the close).
  void Close(Advert& advert);
  void Complete(Advert& advert);

  void SetPresenter(AdvertPresenter* presenter) { presenter_ = presenter; }
  AdvertPresenter* Presenter() const { return presenter_; }

  // Finishes loads that are due and delivers queued events. `now` is real seconds (unscaled time).
  void Pump(double now);

  // What is alive, for tools and tests.
  std::vector<std::shared_ptr<Advert>> Live() const;
  const std::shared_ptr<Advert>* Find(AdvertKind kind) const;
  int Loads() const { return loads_; }

 private:
  std::shared_ptr<Advert> Make(AdvertKind kind, const std::string& unitId);
  void Queue(std::shared_ptr<Advert> advert, std::function<void()> Advert::*event);
  std::shared_ptr<Advert> Shared(Advert& advert) const;
  void Forget(Advert& advert);
  bool NextLoadFills();

  AdvertSettings settings_;
  AdvertPresenter* presenter_ = nullptr;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  std::vector<std::function<void()>> pendingInit_;
  std::vector<std::shared_ptr<Advert>> adverts_;
  std::vector<std::pair<std::shared_ptr<Advert>, std::function<void()> Advert::*>> events_;
  double now_ = 0;
  double fillCredit_ = 0;
  int loads_ = 0;
  int nextCreative_ = 0;
};

}  // namespace ridgeline
