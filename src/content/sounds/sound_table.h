#pragma once
// The sound player's content (sounds/sound_table.json): which clip, mixer group, volume, pitch and loop
// flag each name has, and the coin voice; and the levels of the three mix states.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/sounds/sound_library.h"
#include "platform/json/content_reader.h"
#include "shell/audio_manager.h"

namespace ridgeline {

enum class SoundGroup { Music, Effects };

struct SoundTableEntry {
  std::string name;  // what the game plays
  std::string clip;  // the library sound
  SoundGroup group = SoundGroup::Effects;
  float volume = 1, pitch = 1;
  bool loop = false;
  const char* GroupName() const {
    return group == SoundGroup::Music ? AudioMixer::kMusic : AudioMixer::kEffects;
  }
  template <typename V>
  void Visit(V& v) {
    static constexpr std::pair<const char*, SoundGroup> kGroups[] = {{"music", SoundGroup::Music},
                                                                     {"effects", SoundGroup::Effects}};
    v("name", name);
    v("clip", clip);
    v("group", group, json::Names(kGroups));
    v("volume", volume, json::Range{0, 1});
    v("pitch", pitch, json::Range{0.1, 4});
    v("loop", loop);
    v.Rule(!name.empty(), "name", "must not be empty");
  }
};

// The voice every collected coin plays on (its own source, so quick coins overlap).
struct CoinVoice {
  std::string clip = "coin";
  float volume = 0.8f;
  template <typename V>
  void Visit(V& v) {
    v("clip", clip);
    v("volume", volume, json::Range{0, 1});
  }
};

struct SoundTable {
  std::vector<SoundTableEntry> sounds;
  CoinVoice coin;
  template <typename V>
  void Visit(V& v) {
    v("sounds", sounds, json::Count{1, 64});
    v("coin", coin);
    for (size_t i = 0; i < sounds.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        v.Rule(sounds[j].name != sounds[i].name, ("sounds[" + std::to_string(i) + "].name").c_str(),
               "\"" + sounds[i].name + "\" is listed twice");
  }
};

// contentDir/sounds/sound_table.json; nothing, with a file/field message, when it is broken.
std::optional<SoundTable> LoadSoundTable(const std::filesystem::path& contentDir, std::string* error);

// Adds (or refreshes) the snapshots "allOn", "musicOff" and "sfxOff" on the mixer.
void AddMixSnapshots(AudioMixer& mixer);

// Fills a manager that has not woken yet: its table, the coin voice and the snapshots. An entry whose
// clip the library lacks is logged and left without a clip (it then plays nothing).
void ConfigureAudioManager(AudioManager& manager, const SoundLibrary& library, const SoundTable& table,
                           AudioMixer& mixer);

// Adds a configured manager to `object`, holding the engine's wake-up so it wakes with its content.
AudioManager* AddAudioManager(SceneObject& object, const SoundLibrary& library, const SoundTable& table,
                              AudioMixer& mixer);

}  // namespace ridgeline
