/*
 * Turns the JSON sound table into a working sound player. LoadSoundTable reads and checks the
 * file. ConfigureAudioManager then joins three sources by name: clips from the library, settings
 * from the table, groups and snapshots from the mixer. AddAudioManager wraps that step so the
 * component wakes only once it is filled.
 */
#include "content/sounds/sound_table.h"

#include "platform/base/log.h"
#include "platform/scene/engine.h"

namespace ridgeline {

std::optional<SoundTable> LoadSoundTable(const std::filesystem::path& contentDir, std::string* error) {
  SoundTable t;
  // On failure the partly read table is dropped, so a caller gets a whole table or none.
  if (!json::LoadContent(contentDir / "sounds" / "sound_table.json", t, error)) return std::nullopt;
  return t;
}

void AddMixSnapshots(AudioMixer& mixer) {
  mixer.AddGroup(AudioMixer::kMusic);
  mixer.AddGroup(AudioMixer::kEffects);
  mixer.AddSnapshot("allOn", {{AudioMixer::kMusic, 1.0f}, {AudioMixer::kEffects, 1.0f}});
  mixer.AddSnapshot("musicOff", {{AudioMixer::kMusic, 0.0f}, {AudioMixer::kEffects, 1.0f}});
  mixer.AddSnapshot("sfxOff", {{AudioMixer::kMusic, 1.0f}, {AudioMixer::kEffects, 0.0f}});
}

void ConfigureAudioManager(AudioManager& manager, const SoundLibrary& library, const SoundTable& table,
                           AudioMixer& mixer) {
  // Must come first: the FindGroup and FindSnapshot calls below look up what this adds.
  AddMixSnapshots(mixer);
  auto clip = [&](const std::string& name) {
    AudioClipPtr c = library.Clip(name);
    if (!c) log::Error("sounds: the library has no sound \"", name, "\"");
    return c;
  };
  // Cleared so that configuring again replaces the entries instead of appending to them.
  manager.sounds.clear();
  for (const SoundTableEntry& e : table.sounds)
    manager.sounds.push_back(
        {e.name, clip(e.clip), mixer.FindGroup(e.GroupName()), e.volume, e.pitch, e.loop});
  manager.coinCollect = {"coin", clip(table.coin.clip), mixer.FindGroup(AudioMixer::kEffects),
                         table.coin.volume};
  manager.allOn = mixer.FindSnapshot("allOn");
  manager.musicOff = mixer.FindSnapshot("musicOff");
  manager.sfxOff = mixer.FindSnapshot("sfxOff");
}

AudioManager* AddAudioManager(SceneObject& object, const SoundLibrary& library, const SoundTable& table,
                              AudioMixer& mixer) {
  Engine& engine = object.GetEngine();
  // Held before AddComponent and released after configuring; otherwise the manager could wake with
  // an empty table.
  engine.HoldWake();
  AudioManager* manager = object.AddComponent<AudioManager>();
  ConfigureAudioManager(*manager, library, table, mixer);
  engine.ReleaseWake();
  return manager;
}

}  // namespace ridgeline
