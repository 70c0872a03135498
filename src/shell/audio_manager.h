#pragma once
// The game's sound player: every effect and music track is a named entry of one table, played and
// stopped by name; the mix switches between everything on, music off and effects off; the coin
// pickup has a voice whose pitch climbs while coins keep coming.

#include <memory>
#include <string>
#include <vector>

#include "core/partners.h"
#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace ridgeline {

// One table entry (content). `source` is made by the manager when it wakes.
struct Sounds {
  std::string name;  // matched exactly, case-sensitive
  AudioClipPtr clip;
  AudioMixerGroup* mixerGroup = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  AudioSource* source = nullptr;
};

// The one live sound player. Fill `sounds`, `coinCollect` and the snapshots before it wakes (hold the
// engine's wake-up while assembling); a second manager that wakes while one is live removes its object.
// The sources play on the engine's AudioSystem; without one they keep their state silently.
// The live one is also the core's SoundPlayer::current, which the scene flow uses.
class AudioManager : public SoundPlayer {
 public:
  static Ref<AudioManager> instance;

  AudioManager() { ReceiveHooks(kHookUpdate); }

  std::vector<Sounds> sounds;
  // The coin voice: its clip, group and volume; its pitch starts at `defaultPitch`.
  Sounds coinCollect;
  const AudioMixerSnapshot* sfxOff = nullptr;
  const AudioMixerSnapshot* allOn = nullptr;
  const AudioMixerSnapshot* musicOff = nullptr;

  // Coin Collection Sound
  float pitchSet = 0.05f;       // pitch added per coin
  float pitchResetTime = 1.0f;  // seconds without a coin before the pitch returns
  float timer = 0.0f;           // seconds since the last coin
  float defaultPitch = 0.8f;    // the voice's resting pitch
  bool canCount = true;         // false for the frame in which a coin was played

  // Each acts on the first entry named `name`; an unknown name does nothing.
  void Play(const std::string& name) override;
  void PlayOneShot(const std::string& name);
  void Stop(const std::string& name) override;
  void Pause(const std::string& name);
  void UnPause(const std::string& name);
  void Mute(const std::string& name);
  void UnMute(const std::string& name);
  // The playback position in seconds; the next Play starts there.
  void ChangeTime(const std::string& name, float time) override;

  void MuteSfx();             // to `sfxOff` over 0.5 s
  void MuteMusic() override;  // to `musicOff` over 0.5 s
  void UnmuteAll() override;  // to `allOn` over 0.5 s
  void MuteSfxInstant() override;
  // Waits `time` seconds of game time, then plays `name`.
  void InvokedPlay(float time, std::string name);
  void PlayCoin() override;

  // The first entry named `name`, or nullptr.
  Sounds* Find(const std::string& name);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static constexpr float kBlendSeconds = 0.5f;
  AudioSource* MakeSource(const Sounds& entry);
  void Blend(const AudioMixerSnapshot* snapshot, float seconds);

  AudioSystem* system_ = nullptr;
  std::vector<std::unique_ptr<AudioSource>> sources_;
};

// Lets animations play a sound by name.
class AnimationEvents : public Component {
 public:
  void PlayAudio(const std::string& name);
};

}  // namespace ridgeline
