/*
 * Connects scene objects to the audio system and passes their poses on in LateUpdate. When a
 * system is found, an emitter's Awake replaces its source, so a reference taken from Source()
 * earlier no longer holds.
 */
#include "platform/audio/audio.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

void AudioListenerComponent::Awake() { system_ = GetEngine().FindSystem<AudioSystem>(); }

void AudioListenerComponent::LateUpdate() {
  if (system_) system_->Listener().SetPose(Object().Position(), Object().Rotation());
}

void AudioEmitter::Awake() {
  if (auto* system = GetEngine().FindSystem<AudioSystem>()) {
    // Settings made while the object was being assembled carry over to the heard source.
    auto heard = system->CreateSource();
    heard->SetClip(source_->Clip());
    heard->SetGroup(source_->Group());
    heard->SetVolume(source_->Volume());
    heard->SetPitch(source_->Pitch());
    heard->SetLoop(source_->Loop());
    heard->SetMute(source_->Mute());
    // SetClip resets the start position and SetTime clamps to the clip's length, so this must stay
    // after SetClip and before Play.
    heard->SetTime(source_->Time());
    if (source_->IsPlaying()) heard->Play();
    source_ = std::move(heard);
  }
  source_->SetSpatial(true);
  source_->SetPosition(Object().Position());
}

void AudioEmitter::LateUpdate() { source_->SetPosition(Object().Position()); }

void AudioEmitter::OnDisable() { source_->Stop(); }

}  // namespace ridgeline
