/*
 * Gives each sound entry its own AudioSource on waking and routes calls by name to it. The
 * sources_ list owns the sources while the entries keep plain pointers, so the named calls do
 * nothing before Awake or after OnDestroy. PlayCoin and Update share canCount and timer: the first
 * raises the coin voice's pitch, the second returns it to rest after a pause.
 */
#include "shell/audio_manager.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

Ref<AudioManager> AudioManager::instance;

namespace {

// The name is taken by value because the routine needs it after the wait, when the caller's string
// may be gone.
Routine PlayAfter(AudioManager* manager, float seconds, std::string name) {
  co_await WaitSeconds{seconds};
  // The routine dies with its component, so the manager is still alive here.
  manager->Play(name);
}

}  // namespace

AudioSource* AudioManager::MakeSource(const Sounds& entry) {
  sources_.push_back(system_ ? system_->CreateSource() : std::make_unique<AudioSource>());
  // The raw pointer stays valid when the list grows, since only the unique_ptr moves and not the
  // source.
  AudioSource* source = sources_.back().get();
  source->SetClip(entry.clip);
  source->SetGroup(entry.mixerGroup);
  source->SetVolume(entry.volume);
  source->SetPitch(entry.pitch);
  source->SetLoop(entry.loop);
  return source;
}

void AudioManager::Awake() {
  if (instance && instance.get() != this) {
    // Returning here leaves the live manager registered and makes no sources for the duplicate.
    GetEngine().Destroy(&Object());
    return;
  }
  instance = this;
  SoundPlayer::current = this;
  system_ = GetEngine().FindSystem<AudioSystem>();
  for (Sounds& entry : sounds) entry.source = MakeSource(entry);
  // Overrides any pitch set in the coin entry, so the first coin starts from the same pitch that
  // Update returns to.
  coinCollect.pitch = defaultPitch;
  coinCollect.source = MakeSource(coinCollect);
}

void AudioManager::OnDestroy() {
  // A duplicate being removed must not unregister the live manager.
  if (instance.get() == this) {
    instance.reset();
    SoundPlayer::current.reset();
  }
  // The entries' pointers are cleared before the sources they point to are freed.
  for (Sounds& entry : sounds) entry.source = nullptr;
  coinCollect.source = nullptr;
  sources_.clear();
}

Sounds* AudioManager::Find(const std::string& name) {
  for (Sounds& entry : sounds)
    if (entry.name == name) return entry.source ? &entry : nullptr;
  return nullptr;
}

void AudioManager::Play(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->Play();
}
void AudioManager::PlayOneShot(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->PlayOneShot(s->clip);
}
void AudioManager::Stop(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->Stop();
}
void AudioManager::Pause(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->Pause();
}
void AudioManager::UnPause(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->UnPause();
}
void AudioManager::Mute(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->SetMute(true);
}
void AudioManager::UnMute(const std::string& name) {
  if (Sounds* s = Find(name)) s->source->SetMute(false);
}
void AudioManager::ChangeTime(const std::string& name, float time) {
  if (Sounds* s = Find(name)) s->source->SetTime(time);
}

void AudioManager::Blend(const AudioMixerSnapshot* snapshot, float seconds) {
  if (system_ && snapshot) system_->Mixer().TransitionTo(*snapshot, seconds);
}
void AudioManager::MuteSfx() { Blend(sfxOff, kBlendSeconds); }
void AudioManager::MuteMusic() { Blend(musicOff, kBlendSeconds); }
void AudioManager::UnmuteAll() { Blend(allOn, kBlendSeconds); }
void AudioManager::MuteSfxInstant() { Blend(sfxOff, 0.0f); }

void AudioManager::InvokedPlay(float time, std::string name) {
  StartRoutine(PlayAfter(this, time, std::move(name)));
}

void AudioManager::PlayCoin() {
  AudioSource* voice = coinCollect.source;
  if (!voice) return;
  canCount = false;
  voice->Play();
  // Raised after playing, for the next coin: with the defaults the voice is started at 0.8, then
  // 0.85, then 0.9.
  voice->SetPitch(voice->Pitch() + pitchSet);
}

void AudioManager::Update() {
  if (!canCount) {
    // The first update after a coin only restarts the wait; its frame time is not counted.
    timer = 0.0f;
    canCount = true;
    return;
  }
  timer += GetEngine().GetTime().deltaTime;
  if (timer > pitchResetTime && coinCollect.source) coinCollect.source->SetPitch(defaultPitch);
}

void AnimationEvents::PlayAudio(const std::string& name) {
  if (AudioManager* manager = AudioManager::instance.get()) manager->Play(name);
}

}  // namespace ridgeline
