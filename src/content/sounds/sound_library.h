#pragma once
// The game's sounds, made by our own code from oscillators, noise, envelopes and filters.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace ridgeline {

class SoundLibrary {
 public:
  // Bumped whenever a recipe changes, so cached files of older recipes are not used.
  static constexpr int kContentVersion = 1;

  // Makes every sound (in parallel). With a cache folder, sounds already rendered by this content
  // version are read from <cacheDir>/v<version>/<name>.wav and the others are written there; a cache
  // that cannot be read or written is logged and the sounds are made in memory.
  static SoundLibrary Generate(const std::filesystem::path& cacheDir = {});
  // Where this content version's sounds are cached under `cacheDir`.
  static std::filesystem::path CacheFolder(const std::filesystem::path& cacheDir);

  // nullptr for a name no recipe makes.
  AudioClipPtr Clip(const std::string& name) const;
  std::vector<std::string> Names() const;
  // How many sounds came from the cache folder (the rest were made).
  int LoadedFromCache() const { return loadedFromCache_; }

 private:
  std::map<std::string, AudioClipPtr> clips_;
  int loadedFromCache_ = 0;
};

// Every sound name the recipes make, in table order: the names the game plays, the coin voice
// ("coin"), and the vehicle's loops: "engine", and "tyreScreech" (asphalt), "tyreScreechDirt" and
// "tyreScreechSand" for the three ground kinds.
std::vector<std::string> SoundNames();
// Makes one sound; nullptr for an unknown name.
AudioClipPtr RenderSound(const std::string& name);
// Whether a sound is made to repeat seamlessly.
bool IsLoopSound(const std::string& name);

// What is wrong with a sound's levels, or "" when nothing: a clipped or too quiet peak, an RMS level
// out of range, a one-shot that starts or ends on a step, a loop whose seam jumps.
std::string CheckLevels(const AudioClip& clip, bool loop);

// Writes every sound as a 16-bit WAV into `dir` (created if needed) and prints one line per sound with
// its length, peak and RMS level and, for loops, the step at the seam. Returns 0 when all were written
// and pass the level checks (no clipping, no click at a loop seam), 1 otherwise (the reason printed).
int RenderSoundsToFolder(const std::filesystem::path& dir);

}  // namespace ridgeline
