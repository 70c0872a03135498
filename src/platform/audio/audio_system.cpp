/*
 * Keeps playback state in plain variables and mirrors it to a backend. AudioSystem::Advance runs
 * the frame: the mixer blends first, then the sources move on, then a changed listener is sent,
 * and the backend's EndFrame closes it. Source setters reach the device at once, while mixer
 * changes reach sources through a version number they compare each frame. A voice of -1 means
 * there is no device player; the source's timing carries on regardless. System and sources hold
 * raw pointers to each other, so the destructor of either one cuts the link.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/audio_backend.h"
#include "platform/base/log.h"

namespace ridgeline {

// --- Mixer ------------------------------------------------------------------------------------

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name) {
  if (AudioMixerGroup* g = FindGroup(name)) return g;
  // Each group is allocated on its own, so pointers handed out earlier stay valid when the vector
  // grows.
  groups_.push_back(std::make_unique<AudioMixerGroup>(name));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name_ == name) return g.get();
  return nullptr;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(const std::string& name,
                                            std::vector<std::pair<std::string, float>> levels) {
  for (auto& [group, level] : levels) {
    if (!FindGroup(group)) {
      log::Error("audio: snapshot \"", name, "\" names the unknown mixer group \"", group, "\"");
      return nullptr;
    }
    // Written as a negation so that not-a-number is refused too. All levels are checked before
    // anything is stored, so a refused call leaves an existing snapshot of that name as it was.
    if (!(level >= 0.0f)) {
      log::Error("audio: snapshot \"", name, "\" gives group \"", group, "\" the invalid level ", level);
      return nullptr;
    }
  }
  // Replaced in place so pointers held by the game stay valid.
  AudioMixerSnapshot* snapshot = FindSnapshot(name);
  if (!snapshot) {
    snapshots_.push_back(std::make_unique<AudioMixerSnapshot>());
    snapshot = snapshots_.back().get();
    snapshot->name = name;
  }
  snapshot->levels = std::move(levels);
  return snapshot;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) const {
  for (auto& s : snapshots_)
    if (s->name == name) return s.get();
  return nullptr;
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
  // Every group starts from its present level, even in the middle of a blend, so a new transition
  // doesn't jump. Groups the snapshot doesn't name keep from_ equal to to_ and hold still.
  for (auto& g : groups_) g->from_ = g->to_ = g->volume_;
  for (auto& [name, level] : snapshot.levels)
    if (AudioMixerGroup* g = FindGroup(name)) g->to_ = level;
  // Only the address is kept, so the snapshot must live as long as Target() is used.
  target_ = &snapshot;
  blendElapsed_ = 0.0f;
  if (seconds > 0.0f) {
    blendTime_ = seconds;
    return;
  }
  blendTime_ = 0.0f;
  for (auto& g : groups_) g->volume_ = g->to_;
  ++version_;
}

void AudioMixer::Advance(float dt) {
  if (!Blending()) return;
  // Capping at blendTime_ makes t end at exactly 1, where the target level is taken as it is and
  // Blending() turns false. For a 2 s blend from 1.0 to 0.2, t is 0.25 after 0.5 s and the level
  // is 0.8.
  blendElapsed_ = std::min(blendTime_, blendElapsed_ + dt);
  float t = blendElapsed_ / blendTime_;
  for (auto& g : groups_) g->volume_ = t >= 1.0f ? g->to_ : g->from_ + (g->to_ - g->from_) * t;
  ++version_;
}

// --- Listener ---------------------------------------------------------------------------------

void AudioListener::SetMasterVolume(float volume) {
  if (std::isnan(volume)) {
    log::Warning("audio: master volume must be a number; kept ", masterVolume_);
    return;
  }
  masterVolume_ = Clamp01(volume);
  dirty_ = true;
}

void AudioListener::SetPose(const Vec3& position, const Quat& rotation) {
  position_ = position;
  rotation_ = rotation;
  dirty_ = true;
}

// --- Source -----------------------------------------------------------------------------------

AudioSource::AudioSource(AudioSystem* system) : system_(system) {
  if (system_) system_->sources_.push_back(this);
  if (AudioBackend* b = Backend()) {
    voice_ = b->CreateVoice();
    b->SetPlacement(voice_, false, worldPosition_);
  }
}

AudioSource::~AudioSource() {
  if (!system_) return;
  AudioBackend* b = Backend();
  for (auto& shot : oneShots_) ReleaseOneShot(shot);
  if (voice_ >= 0) b->DestroyVoice(voice_);
  system_->Unregister(this);
}

void AudioSource::Detach() {
  // The voices belong to the backend that is about to go, so they are forgotten here and not
  // destroyed. With system_ null, later calls and the destructor leave the device alone.
  system_ = nullptr;
  voice_ = -1;
  for (auto& shot : oneShots_) shot.voice = -1;
}

AudioBackend* AudioSource::Backend() const { return system_ ? system_->backend_.get() : nullptr; }

float AudioSource::EffectiveGain() const {
  if (mute_) return 0.0f;
  return volume_ * (group_ ? group_->Volume() : 1.0f);
}

void AudioSource::PushGain() {
  // Noted before the early return below, so a mixer change that doesn't affect this source isn't
  // looked at again every frame.
  if (system_) mixerVersion_ = system_->mixer_.Version();
  float gain = EffectiveGain();
  // pushedGain_ starts at -1, which no effective gain equals, so the first push always goes
  // through.
  if (gain == pushedGain_) return;
  pushedGain_ = gain;
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_ >= 0) b->SetGain(voice_, gain);
  // One-shots scale the source's gain: volume 0.5 in a group at 0.8 gives 0.4, and a one-shot with
  // scale 0.5 gets 0.2.
  for (auto& shot : oneShots_)
    if (shot.voice >= 0) b->SetGain(shot.voice, gain * shot.volumeScale);
}

void AudioSource::PushParameters(int voice) {
  AudioBackend* b = Backend();
  if (!b || voice < 0) return;
  b->SetPitch(voice, pitch_);
  b->SetPlacement(voice, spatial_, worldPosition_);
}

void AudioSource::StartVoice(int voice, const AudioClipPtr& clip, float offset, bool loop) {
  AudioBackend* b = Backend();
  if (!b || voice < 0) return;
  PushParameters(voice);
  b->Start(voice, clip, offset, loop);
}

void AudioSource::ReleaseOneShot(OneShot& shot) {
  if (AudioBackend* b = Backend(); b && shot.voice >= 0) b->DestroyVoice(shot.voice);
  shot.voice = -1;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  // Stop comes first, while clip_ is still the one being played; it also releases the one-shots.
  Stop();
  clip_ = std::move(clip);
  cue_ = position_ = 0.0f;
}

void AudioSource::SetGroup(AudioMixerGroup* group) {
  group_ = group;
  PushGain();
}

void AudioSource::SetVolume(float volume) {
  if (!(volume >= 0.0f)) {
    log::Warning("audio: volume must be 0 or more, not ", volume, "; kept ", volume_);
    return;
  }
  volume_ = volume;
  PushGain();
}

void AudioSource::SetPitch(float pitch) {
  if (!(pitch >= 0.0f) || std::isinf(pitch)) {
    log::Warning("audio: pitch must be 0 or more, not ", pitch, "; kept ", pitch_);
    return;
  }
  pitch_ = pitch;
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_ >= 0) b->SetPitch(voice_, pitch_);
  for (auto& shot : oneShots_)
    if (shot.voice >= 0) b->SetPitch(shot.voice, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioBackend* b = Backend(); b && voice_ >= 0) b->SetLoop(voice_, loop_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  PushGain();
}

void AudioSource::SetSpatial(bool spatial) {
  spatial_ = spatial;
  if (spatial_ && clip_ && clip_->channels != 1)
    log::Warning("audio: clip \"", clip_->name, "\" is not mono; it cannot be placed in 3D");
  PushParameters(voice_);
  for (auto& shot : oneShots_) PushParameters(shot.voice);
}

void AudioSource::SetPosition(const Vec3& position) {
  // Stored even when the source isn't spatial, so that SetSpatial(true) can send the latest
  // position.
  worldPosition_ = position;
  if (!spatial_) return;
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_ >= 0) b->SetPlacement(voice_, true, worldPosition_);
  for (auto& shot : oneShots_)
    if (shot.voice >= 0) b->SetPlacement(shot.voice, true, worldPosition_);
}

float AudioSource::ClampTime(float seconds) const {
  float length = clip_ ? clip_->Length() : 0.0f;
  return std::clamp(seconds, 0.0f, length);
}

void AudioSource::SetTime(float seconds) {
  if (!(seconds >= 0.0f)) {
    log::Warning("audio: playback position must be 0 or more, not ", seconds);
    return;
  }
  // Without a clip the length is 0 and so is the result, which is why the clip has to be set
  // before the time.
  cue_ = ClampTime(seconds);
  if (state_ == State::Stopped) return;
  position_ = cue_;
  if (AudioBackend* b = Backend(); b && voice_ >= 0) b->Seek(voice_, position_);
}

void AudioSource::Play() {
  if (!clip_) return;
  state_ = State::Playing;
  position_ = ClampTime(cue_);
  PushGain();
  StartVoice(voice_, clip_, position_, loop_);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) clip = clip_;
  if (!clip) return;
  if (!(volumeScale >= 0.0f)) {
    log::Warning("audio: one-shot volume must be 0 or more, not ", volumeScale);
    return;
  }
  OneShot shot{std::move(clip), volumeScale, 0.0f, -1};
  if (AudioBackend* b = Backend()) {
    shot.voice = b->CreateVoice();
    if (shot.voice >= 0) {
      // Set directly, because PushGain sends nothing while the source's own gain is unchanged and
      // would pass over this new voice.
      b->SetGain(shot.voice, EffectiveGain() * volumeScale);
      StartVoice(shot.voice, shot.clip, 0.0f, false);
    }
  }
  // Kept even without a voice, so that it is counted and ends on time just as a heard one does.
  oneShots_.push_back(std::move(shot));
}

void AudioSource::Stop() {
  AudioBackend* b = Backend();
  if (b && voice_ >= 0 && state_ != State::Stopped) b->Stop(voice_);
  state_ = State::Stopped;
  position_ = cue_;
  for (auto& shot : oneShots_) ReleaseOneShot(shot);
  oneShots_.clear();
}

void AudioSource::Pause() {
  // One-shots can be paused while the main clip is stopped; state_ then stays Stopped and only
  // pausedShots_ records the pause.
  if (state_ != State::Playing && oneShots_.empty()) return;
  AudioBackend* b = Backend();
  if (state_ == State::Playing) {
    state_ = State::Paused;
    if (b && voice_ >= 0) b->Pause(voice_);
  }
  pausedShots_ = true;
  if (b)
    for (auto& shot : oneShots_)
      if (shot.voice >= 0) b->Pause(shot.voice);
}

void AudioSource::UnPause() {
  AudioBackend* b = Backend();
  if (state_ == State::Paused) {
    state_ = State::Playing;
    if (b && voice_ >= 0) b->Resume(voice_);
  }
  if (pausedShots_ && b)
    for (auto& shot : oneShots_)
      if (shot.voice >= 0) b->Resume(shot.voice);
  pausedShots_ = false;
}

void AudioSource::Advance(float dt) {
  if (system_ && mixerVersion_ != system_->mixer_.Version()) PushGain();
  // Pitch scales time: a frame of 0.1 s at pitch 2 moves the position on by 0.2 s of clip.
  float step = dt * pitch_;
  if (state_ == State::Playing) {
    float length = clip_ ? clip_->Length() : 0.0f;
    position_ += step;
    if (position_ >= length) {
      // The remainder carries over the loop point: 9.9 s plus 0.2 s in a 10 s clip gives 0.1 s,
      // and a step longer than the clip wraps as well. An empty clip ends even when looping, which
      // keeps fmod from dividing by zero.
      if (loop_ && length > 0.0f) {
        position_ = std::fmod(position_, length);
      } else {
        if (AudioBackend* b = Backend(); b && voice_ >= 0) b->Stop(voice_);
        state_ = State::Stopped;
        position_ = cue_;
      }
    }
  }
  if (pausedShots_) return;
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    it->position += step;
    // Every one-shot in the list has a clip, since PlayOneShot refuses to add one without.
    if (it->position >= it->clip->Length()) {
      ReleaseOneShot(*it);
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- System -----------------------------------------------------------------------------------

AudioSystem::AudioSystem(const Time* clock, AudioSystemOptions options) : clock_(clock) {
  if (!options.forceNullBackend) backend_ = OpenOpenAlBackend();
  // From here on backend_ is never null, which BackendName, IsSilent and Advance rely on.
  if (!backend_) {
    if (!options.forceNullBackend) log::Info("audio: no audio device could be opened; playing silently");
    backend_ = std::make_unique<NullAudioBackend>();
  }
  mixer_.AddGroup(AudioMixer::kMusic);
  mixer_.AddGroup(AudioMixer::kEffects);
}

AudioSystem::~AudioSystem() {
  // Runs before the members are destroyed, so sources that outlive the system no longer point to
  // its backend or mixer.
  for (AudioSource* s : sources_) s->Detach();
  sources_.clear();
}

const char* AudioSystem::BackendName() const { return backend_->Name(); }
bool AudioSystem::IsSilent() const { return backend_->Silent(); }

std::unique_ptr<AudioSource> AudioSystem::CreateSource() { return std::make_unique<AudioSource>(this); }

void AudioSystem::Unregister(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioSystem::Advance(float dt) {
  // A negative or not-a-number step counts as 0: nothing moves, but changed levels and the
  // listener are still sent.
  if (!(dt >= 0.0f)) dt = 0.0f;
  // The mixer goes before the sources so that they pick up this frame's levels, not the last
  // one's.
  mixer_.Advance(dt);
  for (AudioSource* s : sources_) s->Advance(dt);
  if (listener_.dirty_) {
    backend_->SetListener(listener_.masterVolume_, listener_.position_, listener_.rotation_);
    listener_.dirty_ = false;
  }
  backend_->EndFrame();
}

void AudioSystem::EndOfFrame() {
  if (clock_) Advance(clock_->unscaledDeltaTime);
}

}  // namespace ridgeline
