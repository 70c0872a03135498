#include "content/sounds/sound_table.h"

#include "platform/base/log.h"
#include "platform/scene/engine.h"

namespace ridgeline {

const std::vector<SoundTableEntry>& SoundTable() {
  static const char* kMusic = AudioMixer::kMusic;
  static const char* kSfx = AudioMixer::kEffects;
  static const std::vector<SoundTableEntry> kTable = {
      {"menuMusic", "menuMusic", kMusic, 0.55f, 1.0f, true},
      {"pauseMusic", "pauseMusic", kMusic, 0.5f, 1.0f, true},
      {"cameraSwoosh", "cameraSwoosh", kSfx, 0.8f, 1.0f, false},
      {"fuelIndicator", "fuelIndicator", kSfx, 0.55f, 1.0f, true},
      {"fuelCollect", "fuelCollect", kSfx, 0.9f, 1.0f, false},
      {"itemCollect", "itemCollect", kSfx, 0.7f, 1.0f, false},
      {"nitro", "nitro", kSfx, 0.8f, 1.0f, true},
      {"shoot", "shoot", kSfx, 0.85f, 1.0f, false},
      {"bomb", "bomb", kSfx, 0.9f, 1.0f, false},
      {"stunt", "stunt", kSfx, 0.8f, 1.0f, false},
      {"coinsCounter", "coinsCounter", kSfx, 0.6f, 1.0f, false},
      {"purchase", "purchase", kSfx, 0.85f, 1.0f, false},
      {"button", "button", kSfx, 0.7f, 1.0f, false},
      {"fanfare", "fanfare", kSfx, 0.85f, 1.0f, false},
      {"tick", "tick", kSfx, 0.6f, 1.0f, false},
      {"rewardProgress", "rewardProgress", kSfx, 0.7f, 1.0f, false},
  };
  return kTable;
}

void AddMixSnapshots(AudioMixer& mixer) {
  mixer.AddGroup(AudioMixer::kMusic);
  mixer.AddGroup(AudioMixer::kEffects);
  mixer.AddSnapshot("allOn", {{AudioMixer::kMusic, 1.0f}, {AudioMixer::kEffects, 1.0f}});
  mixer.AddSnapshot("musicOff", {{AudioMixer::kMusic, 0.0f}, {AudioMixer::kEffects, 1.0f}});
  mixer.AddSnapshot("sfxOff", {{AudioMixer::kMusic, 1.0f}, {AudioMixer::kEffects, 0.0f}});
}

void ConfigureAudioManager(AudioManager& manager, const SoundLibrary& library, AudioMixer& mixer) {
  AddMixSnapshots(mixer);
  auto clip = [&](const char* name) {
    AudioClipPtr c = library.Clip(name);
    if (!c) log::Error("sounds: the library has no sound \"", name, "\"");
    return c;
  };
  manager.sounds.clear();
  for (const SoundTableEntry& e : SoundTable())
    manager.sounds.push_back({e.name, clip(e.clip), mixer.FindGroup(e.group), e.volume, e.pitch, e.loop});
  manager.coinCollect = {"coin", clip("coin"), mixer.FindGroup(AudioMixer::kEffects), 0.8f};
  manager.allOn = mixer.FindSnapshot("allOn");
  manager.musicOff = mixer.FindSnapshot("musicOff");
  manager.sfxOff = mixer.FindSnapshot("sfxOff");
}

AudioManager* AddAudioManager(SceneObject& object, const SoundLibrary& library, AudioMixer& mixer) {
  Engine& engine = object.GetEngine();
  engine.HoldWake();
  AudioManager* manager = object.AddComponent<AudioManager>();
  ConfigureAudioManager(*manager, library, mixer);
  engine.ReleaseWake();
  return manager;
}

}  // namespace ridgeline
