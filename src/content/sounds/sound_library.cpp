/*
 * Turns the recipe table into named audio clips, either rendered afresh or read back from WAV
 * files, and checks their levels. Every path to a new clip goes through one step that runs the
 * recipe, scales it to its peak and converts it. The library starts one task for each sound the
 * cache could not supply, then collects the results on the calling thread, which also does the
 * file writing. The export at the end builds a library without a cache, then writes, measures and
 * judges each clip.
 */
#include "content/sounds/sound_library.h"

#include <cmath>
#include <future>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "content/sounds/sound_recipes.h"
#include "platform/base/frame_loop.h"
#include "platform/base/log.h"

namespace ridgeline {
namespace {

// The pointer leads into the table that Recipes() returns by reference, so callers borrow it and
// never free it.
const sounds::Recipe* FindRecipe(const std::string& name) {
  for (const auto& r : sounds::Recipes())
    if (name == r.name) return &r;
  return nullptr;
}

AudioClipPtr Make(const sounds::Recipe& recipe) {
  sounds::Signal signal = recipe.make();
  sounds::Normalize(signal, recipe.peak);
  return sounds::ToClip(recipe.name, signal);
}

// Zero has no logarithm, so silence reads as -120 dB; a linear 0.5 gives about -6.0.
float Db(float linear) { return linear > 0 ? 20.0f * std::log10(linear) : -120.0f; }

}  // namespace

std::vector<std::string> SoundNames() {
  std::vector<std::string> names;
  for (const auto& r : sounds::Recipes()) names.push_back(r.name);
  return names;
}

AudioClipPtr RenderSound(const std::string& name) {
  const sounds::Recipe* recipe = FindRecipe(name);
  return recipe ? Make(*recipe) : nullptr;
}

bool IsLoopSound(const std::string& name) {
  const sounds::Recipe* recipe = FindRecipe(name);
  return recipe && recipe->loop;
}

std::string CheckLevels(const AudioClip& clip, bool loop) {
  sounds::Levels l = sounds::Measure(clip);
  std::ostringstream problem;
  problem << std::fixed << std::setprecision(3);
  if (clip.FrameCount() == 0) return "no samples";
  if (l.peak > 0.95f) problem << "peak " << l.peak << " clips or leaves no headroom; ";
  if (l.peak < 0.1f) problem << "peak " << l.peak << " is too quiet; ";
  if (l.rms < 0.01f || l.rms > 0.4f) problem << "RMS " << l.rms << " is outside 0.01..0.4; ";
  if (loop) {
    // A seam no larger than the signal's own ordinary steps cannot be heard as a click.
    float allowed = std::max(0.01f, 2.0f * l.typicalStep);
    if (l.seamJump > allowed) problem << "loop seam jumps " << l.seamJump << " (allowed " << allowed << "); ";
  } else {
    if (l.firstSample > 0.02f) problem << "starts on a step of " << l.firstSample << "; ";
    if (l.lastSample > 0.01f) problem << "ends on a step of " << l.lastSample << "; ";
  }
  std::string text = problem.str();
  // Each message ends in "; ", so the last two characters are dropped; with no problem found the
  // text is empty and stays so.
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

std::filesystem::path SoundLibrary::CacheFolder(const std::filesystem::path& cacheDir) {
  std::string name = std::to_string(kContentVersion);
  name.insert(name.begin(), 'v');  // not "v" + ...: g++ 12 warns falsely about that concatenation
  return cacheDir / name;
}

SoundLibrary SoundLibrary::Generate(const std::filesystem::path& cacheDir) {
  SoundLibrary library;
  std::filesystem::path folder;
  if (!cacheDir.empty()) {
    folder = CacheFolder(cacheDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      log::Warning("sounds: cannot use the cache folder ", folder.string(), " (", ec.message(),
                   "); making sounds in memory");
      // An empty folder switches off both the cache reads and the writes below.
      folder.clear();
    }
  }
  std::vector<std::future<AudioClipPtr>> made;
  std::vector<const sounds::Recipe*> pending;
  for (const auto& recipe : sounds::Recipes()) {
    if (!folder.empty()) {
      auto file = folder / (std::string(recipe.name) + ".wav");
      std::error_code missing;
      // With the error code overload a failed lookup counts as absent instead of throwing, and the
      // sound is rendered.
      if (std::filesystem::exists(file, missing)) {
        std::string error;
        if (AudioClipPtr clip = ReadWav(file, &error)) {
          auto named = std::make_shared<AudioClip>(*clip);
          named->name = recipe.name;
          library.clips_[recipe.name] = std::move(named);
          ++library.loadedFromCache_;
          continue;
        }
        // Falls through to rendering, and the new clip is then written over the file that could
        // not be read.
        log::Warning("sounds: ignoring the cached ", error);
      }
    }
    // Both vectors grow together, so made[i] is always the result for pending[i]; cached sounds
    // enter neither.
    pending.push_back(&recipe);
    made.push_back(std::async(kBackgroundLaunch, [&recipe] { return Make(recipe); }));
  }
  for (size_t i = 0; i < made.size(); ++i) {
    // Waits for this task and rethrows anything its recipe threw.
    AudioClipPtr clip = made[i].get();
    if (!folder.empty()) {
      std::string error;
      if (!WriteWav(folder / (std::string(pending[i]->name) + ".wav"), *clip, &error))
        log::Warning("sounds: cannot cache a sound: ", error);
    }
    // A failed cache write costs only the file; the clip still joins the library.
    library.clips_[pending[i]->name] = std::move(clip);
  }
  return library;
}

AudioClipPtr SoundLibrary::Clip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

// Sorted by name, as the map keeps them, unlike SoundNames(), which follows the table.
std::vector<std::string> SoundLibrary::Names() const {
  std::vector<std::string> names;
  for (auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

int RenderSoundsToFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "sounds: cannot create " << dir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  SoundLibrary library = SoundLibrary::Generate();
  int failures = 0;
  std::cout << std::fixed << std::setprecision(1);
  for (const std::string& name : SoundNames()) {
    AudioClipPtr clip = library.Clip(name);
    std::string error;
    auto file = dir / (name + ".wav");
    if (!WriteWav(file, *clip, &error)) {
      std::cerr << "sounds: " << error << "\n";
      ++failures;
      // Skips the level check, so one sound adds at most one failure.
      continue;
    }
    bool loop = IsLoopSound(name);
    sounds::Levels l = sounds::Measure(*clip);
    std::cout << std::left << std::setw(16) << name << std::right << std::setw(6) << clip->Length() << " s  "
              << (clip->channels == 2 ? "stereo" : "mono  ") << "  peak " << std::setw(5) << Db(l.peak)
              << " dBFS  rms " << std::setw(5) << Db(l.rms) << " dBFS";
    // Precision stays set on the stream, so it goes back to one decimal for the next sound's
    // figures.
    if (loop) std::cout << "  loop seam " << std::setprecision(4) << l.seamJump << std::setprecision(1);
    std::string problem = CheckLevels(*clip, loop);
    if (!problem.empty()) {
      std::cout << "  PROBLEM: " << problem;
      ++failures;
    }
    std::cout << "\n";
  }
  std::cout << "sounds: wrote " << SoundNames().size() << " files to " << dir.string() << "\n";
  if (failures) std::cerr << "sounds: " << failures << " sound(s) failed\n";
  return failures ? 1 : 0;
}

}  // namespace ridgeline
