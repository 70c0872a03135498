#pragma once
// Sound output: clips, sources, a mixer with groups and snapshots, the listener, and the system that
// advances them once per frame.
//
// The state the game reads back (playing, paused, playback position, effective gain) is kept by our
// own code and advanced with the frame time, on every backend. The device only follows it: on OpenAL
// Soft when a device opens, on a silent null backend otherwise (CI, headless, no sound card). So the
// game's logic behaves the same with or without sound, and tests can step time exactly.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/engine.h"

namespace ridgeline {

// Interleaved signed 16-bit PCM, mono or stereo. Only mono clips are placed in 3D.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;

  size_t FrameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  // Seconds at pitch 1.
  float Length() const { return sampleRate > 0 ? float(double(FrameCount()) / sampleRate) : 0.0f; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// 16-bit PCM WAV files. Errors (unreadable file, other formats, truncated data) return false / nullptr
// and, when `error` is given, say what was wrong.
bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string* error = nullptr);
AudioClipPtr ReadWav(const std::filesystem::path& file, std::string* error = nullptr);

// An output bus; its level (linear gain, 0..1) is what snapshots blend.
class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  float Volume() const { return volume_; }

 private:
  friend class AudioMixer;
  std::string name_;
  float volume_ = 1.0f;
  float from_ = 1.0f, to_ = 1.0f;
};

// A set of group levels the mixer can blend to.
struct AudioMixerSnapshot {
  std::string name;
  std::vector<std::pair<std::string, float>> levels;  // group name, linear gain
};

class AudioMixer {
 public:
  static constexpr const char* kMusic = "music";
  static constexpr const char* kEffects = "effects";

  // Returns the existing group of that name, if any.
  AudioMixerGroup* AddGroup(const std::string& name);
  AudioMixerGroup* FindGroup(const std::string& name) const;
  // Replaces a snapshot of the same name. Levels naming unknown groups are an error: nothing is added.
  AudioMixerSnapshot* AddSnapshot(const std::string& name, std::vector<std::pair<std::string, float>> levels);
  AudioMixerSnapshot* FindSnapshot(const std::string& name) const;

  // Blends every group the snapshot names from its present level to the snapshot's, linearly over
  // `seconds` of unscaled time (0 or less: at once). A new transition replaces one in progress.
  void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
  void Advance(float dt);
  bool Blending() const { return blendTime_ > 0.0f && blendElapsed_ < blendTime_; }
  const AudioMixerSnapshot* Target() const { return target_; }
  // Bumped whenever a group level changes, so sources know to refresh their gains.
  unsigned long Version() const { return version_; }

 private:
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
  const AudioMixerSnapshot* target_ = nullptr;
  float blendTime_ = 0.0f, blendElapsed_ = 0.0f;
  unsigned long version_ = 0;
};

class AudioSystem;
class AudioBackend;

// A player of one clip at a time, plus one-shots of any clip that overlap it. Made with a system (or
// by AudioSystem::CreateSource) it is heard and advanced; made without one it keeps its settings and
// state but time never moves it. The system must outlive its sources or be destroyed first (its
// sources then go silent and stand still).
class AudioSource {
 public:
  explicit AudioSource(AudioSystem* system = nullptr);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Changing the clip stops the source and returns its start position to 0.
  void SetClip(AudioClipPtr clip);
  const AudioClipPtr& Clip() const { return clip_; }
  void SetGroup(AudioMixerGroup* group);
  AudioMixerGroup* Group() const { return group_; }
  // Linear gain, at least 0. Negative or not-a-number values are refused (logged, value kept).
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  // Playback rate (2 = an octave up, twice as fast; 0 stands still), 0 or more with no upper limit;
  // negative or not-finite values are refused.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  // A muted source keeps playing, silently.
  void SetMute(bool mute);
  bool Mute() const { return mute_; }

  // Plays the clip from the start position, restarting it if it is playing or paused.
  void Play();
  // Plays `clip` (the source's own clip when null) once more, overlapping whatever plays; it follows
  // the source's pitch, volume, group and mute, and Stop/Pause act on it too.
  void PlayOneShot(AudioClipPtr clip = nullptr, float volumeScale = 1.0f);
  // Stops the clip and every one-shot; the position goes back to the start position.
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  size_t OneShotCount() const { return oneShots_.size(); }

  // Playback position in seconds of the clip. While stopped it is the start position of the next Play.
  float Time() const { return state_ == State::Stopped ? cue_ : position_; }
  // Sets the start position of every later Play and, while playing or paused, jumps there now.
  // Clamped to the clip's length; negative or not-a-number values are refused.
  void SetTime(float seconds);

  // Spatial sources are heard from their world position (mono clips only); others play as they are.
  void SetSpatial(bool spatial);
  bool Spatial() const { return spatial_; }
  void SetPosition(const Vec3& position);
  const Vec3& Position() const { return worldPosition_; }

  // volume × group level × (muted ? 0 : 1): what reaches the listener, before its master volume.
  float EffectiveGain() const;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale = 1.0f;
    float position = 0.0f;
    int voice = -1;
  };
  void Advance(float dt);
  void Detach();  // the system is going away
  void PushGain();
  void PushParameters(int voice);
  void StartVoice(int voice, const AudioClipPtr& clip, float offset, bool loop);
  void ReleaseOneShot(OneShot& shot);
  AudioBackend* Backend() const;
  float ClampTime(float seconds) const;

  AudioSystem* system_ = nullptr;
  AudioClipPtr clip_;
  AudioMixerGroup* group_ = nullptr;
  float volume_ = 1.0f, pitch_ = 1.0f;
  bool loop_ = false, mute_ = false, spatial_ = false;
  Vec3 worldPosition_{0.0f};
  State state_ = State::Stopped;
  float cue_ = 0.0f, position_ = 0.0f;
  int voice_ = -1;  // the backend's player for the main clip
  std::vector<OneShot> oneShots_;
  bool pausedShots_ = false;
  unsigned long mixerVersion_ = 0;
  float pushedGain_ = -1.0f;
};

// Where the game hears from, and the overall volume setting.
class AudioListener {
 public:
  // Linear gain 0..1 (clamped; not-a-number refused).
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }
  void SetPose(const Vec3& position, const Quat& rotation);
  const Vec3& Position() const { return position_; }
  const Quat& Rotation() const { return rotation_; }

 private:
  friend class AudioSystem;
  float masterVolume_ = 1.0f;
  Vec3 position_{0.0f};
  Quat rotation_ = IdentityQuat();
  bool dirty_ = true;
};

struct AudioSystemOptions {
  // Skip the device and stay silent (tests that must not depend on OpenAL).
  bool forceNullBackend = false;
};

// Owns the backend, the mixer (with the "music" and "effects" groups) and the listener, and advances
// every source. As an engine system it advances at the end of each frame by the unscaled frame time,
// so sound keeps going while the world is paused.
class AudioSystem : public EngineSystem {
 public:
  // `clock` is the engine's time (for EndOfFrame); without one, call Advance yourself.
  explicit AudioSystem(const Time* clock = nullptr, AudioSystemOptions options = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // "openal" or "null".
  const char* BackendName() const;
  bool IsSilent() const;

  AudioMixer& Mixer() { return mixer_; }
  AudioListener& Listener() { return listener_; }
  std::unique_ptr<AudioSource> CreateSource();
  size_t SourceCount() const { return sources_.size(); }

  // Blends the mixer, moves every playing source on by dt × its pitch, ends what has finished, and
  // sends changed levels and the listener to the device.
  void Advance(float dt);
  void EndOfFrame() override;

 private:
  friend class AudioSource;
  void Unregister(AudioSource* source);

  const Time* clock_;
  std::unique_ptr<AudioBackend> backend_;
  AudioMixer mixer_;
  AudioListener listener_;
  std::vector<AudioSource*> sources_;
};

// Scene pieces. Both find the engine's AudioSystem when they wake.

// Holds the listener at its object (put it on the camera): position and facing, after every LateUpdate.
class AudioListenerComponent : public Component {
 public:
  AudioListenerComponent() { ReceiveHooks(kHookLateUpdate); }
  void Awake() override;
  void LateUpdate() override;

 private:
  AudioSystem* system_ = nullptr;
};

// An audio source that sounds from its object (a vehicle's engine): spatial by default, its position
// follows the object every frame. Without an AudioSystem in the engine the source keeps state silently.
class AudioEmitter : public Component {
 public:
  AudioEmitter() { ReceiveHooks(kHookLateUpdate); }
  AudioSource& Source() { return *source_; }
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;  // a disabled emitter falls silent

 private:
  std::unique_ptr<AudioSource> source_ = std::make_unique<AudioSource>();
};

}  // namespace ridgeline
