#pragma once
// What the scene flow and the save data need from parts built above them (sound, adverts, the TV
// pointer, the menu). Each is a component base class here; the real component derives from it, so core
// never depends upward and a scene without that part simply has none.

#include <string>

#include "platform/scene/component.h"

namespace ridgeline {

// The game's sound player (the audio manager derives from it).
class SoundPlayer : public Component {
 public:
  static inline Ref<SoundPlayer> current;  // the live player, set by the one that survives
  virtual void Play(const std::string& name) = 0;
  virtual void Stop(const std::string& name) = 0;
  virtual void ChangeTime(const std::string& name, float seconds) = 0;
  virtual void UnmuteAll() = 0;
  virtual void MuteMusic() = 0;
  virtual void MuteSfxInstant() = 0;
  // The coin voice, whose pitch climbs while coins keep coming.
  virtual void PlayCoin() = 0;
};

// The advert manager's side of the scene flow.
class AdvertFlow : public Component {
 public:
  static inline Ref<AdvertFlow> current;
  // Shows an interstitial advert if its rules allow one now.
  virtual void TryShowInterstitial() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // A rewarded gadget advert is loaded and could be shown now.
  virtual bool GadgetAdvertReady() const { return false; }
};

// The TV hand pointer switch; owns the process-wide TV flag.
class TvPointerSwitch : public Component {
 public:
  static inline bool IsAndroidTV = false;
  // Both do nothing unless IsAndroidTV.
  virtual void Enable() = 0;
  virtual void Disable() = 0;
};

// The menu's vehicle on show.
class VehicleSelection : public Component {
 public:
  int activeVehicle = 0;
};

// The menu's play control: opens the prize wheel with its tutorial on a first play.
class FirstPlayTutorial : public Component {
 public:
  virtual void ShowFortuneWheel() = 0;
};

}  // namespace ridgeline
