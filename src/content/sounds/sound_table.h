#pragma once
// The sound player's content: which clip, mixer group, volume, pitch and loop flag each name has, the
// coin voice, and the levels of the three mix states.

#include <vector>

#include "content/sounds/sound_library.h"
#include "shell/audio_manager.h"

namespace ridgeline {

struct SoundTableEntry {
  const char* name;   // what the game plays
  const char* clip;   // the library sound
  const char* group;  // AudioMixer::kMusic or kEffects
  float volume;
  float pitch;
  bool loop;
};

const std::vector<SoundTableEntry>& SoundTable();

// Adds (or refreshes) the snapshots "allOn", "musicOff" and "sfxOff" on the mixer.
void AddMixSnapshots(AudioMixer& mixer);

// Fills a manager that has not woken yet: its table, the coin voice and the snapshots. An entry whose
// clip the library lacks is logged and left without a clip (it then plays nothing).
void ConfigureAudioManager(AudioManager& manager, const SoundLibrary& library, AudioMixer& mixer);

// Adds a configured manager to `object`, holding the engine's wake-up so it wakes with its content.
AudioManager* AddAudioManager(SceneObject& object, const SoundLibrary& library, AudioMixer& mixer);

}  // namespace ridgeline
