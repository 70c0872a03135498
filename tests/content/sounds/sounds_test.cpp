/*
 * Checks the generated sounds, the table that maps the game's names to them, and the audio manager
 * set up from both. The content tests share one library and one table, each made on first use, and
 * measure the clips for level, clean ends, loop seams and the engine's firing rate. The library
 * tests write to temporary folders and compare what is read back with the shared clips, sample for
 * sample, which works because rendering is repeatable. The table tests break the shipped JSON one
 * field at a time, then play the intact table through a real mixer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "content/sounds/sound_library.h"
#include "content/sounds/sound_table.h"
#include "content/sounds/synth.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

// Made once per test binary: the music takes most of a second.
const SoundLibrary& Library() {
  static const SoundLibrary library = SoundLibrary::Generate();
  return library;
}

const SoundTable& Table() {
  // A table that fails to load is reported once, by whichever test asks for it first, and replaced
  // by an empty one. The lambda has to return a value, which is why it records the failure without
  // a fatal assertion.
  static const SoundTable table = [] {
    std::string error;
    auto t = LoadSoundTable(std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content", &error);
    if (!t) ADD_FAILURE() << error;
    return t.value_or(SoundTable{});
  }();
  return table;
}

// Every name the game plays through the sound player.
const char* const kGameNames[] = {"menuMusic",   "cameraSwoosh", "pauseMusic",   "fuelIndicator",
                                  "fuelCollect", "itemCollect",  "nitro",        "shoot",
                                  "bomb",        "stunt",        "coinsCounter", "purchase",
                                  "button",      "fanfare",      "tick",         "rewardProgress"};

TEST(SoundContentTest, EveryGameNameHasASoundInTheTable) {
  for (const char* name : kGameNames) {
    auto entry = std::find_if(Table().sounds.begin(), Table().sounds.end(),
                              [&](const SoundTableEntry& e) { return e.name == name; });
    // Fatal, because the lines below dereference the entry and the end iterator must not be.
    ASSERT_NE(entry, Table().sounds.end()) << name;
    EXPECT_NE(Library().Clip(entry->clip), nullptr) << name;
    bool music = entry->group == SoundGroup::Music;
    // Checked in both directions: a name with "Music" in it belongs to the music group, and a name
    // without it does not. The capital M counts.
    EXPECT_EQ(music, std::string(name).find("Music") != std::string::npos) << name;
  }
  for (const char* extra : {"coin", "engine", "tyreScreech", "tyreScreechDirt", "tyreScreechSand"})
    EXPECT_NE(Library().Clip(extra), nullptr) << extra;
  // Names are case-sensitive, and an unknown one gives null and not a silent clip.
  EXPECT_EQ(Library().Clip("Coin"), nullptr);
  EXPECT_EQ(RenderSound("nothing"), nullptr);
}

// Measured on the 16-bit clips the game plays: headroom, loudness, and no clicks at the ends of one-shots
// or at the seam of loops.
TEST(SoundContentTest, LevelsAreCleanAndLoopsHaveNoSeam) {
  for (const std::string& name : SoundNames()) {
    SCOPED_TRACE(name);
    AudioClipPtr clip = Library().Clip(name);
    ASSERT_NE(clip, nullptr);
    sounds::Levels l = sounds::Measure(*clip);
    EXPECT_LE(l.peak, 0.95f);
    EXPECT_GE(l.peak, 0.3f);
    // Looks for samples at full scale on either side; the <= also catches -32768, the one value
    // with no positive counterpart.
    EXPECT_TRUE(std::none_of(clip->samples.begin(), clip->samples.end(),
                             [](int16_t s) { return s == 32767 || s <= -32767; }));
    // The loudness is turned into decibels: -30 is an rms of about 0.032 of full scale and -6 is
    // about 0.5.
    EXPECT_GE(20 * std::log10(l.rms), -30.0f);
    EXPECT_LE(20 * std::log10(l.rms), -6.0f);
    if (IsLoopSound(name)) {
      // The step from the last sample back to the first may be twice the clip's usual step. The
      // floor of 0.01 keeps very smooth sounds, whose usual step is tiny, from failing on an
      // inaudible jump.
      EXPECT_LE(l.seamJump, std::max(0.01f, 2.0f * l.typicalStep));
      EXPECT_GE(clip->Length(), 0.9f);
    } else {
      EXPECT_LE(l.firstSample, 0.02f);
      EXPECT_LE(l.lastSample, 0.01f);
    }
    // The library's own check has to agree with the measurements above.
    EXPECT_EQ(CheckLevels(*clip, IsLoopSound(name)), "");
  }
  // The game seeks into these.
  EXPECT_GT(Library().Clip("menuMusic")->Length(), 8.8f + 10.0f);
  EXPECT_GT(Library().Clip("fanfare")->Length(), 0.4f + 1.0f);
  EXPECT_EQ(Library().Clip("menuMusic")->channels, 2);
  EXPECT_EQ(Library().Clip("engine")->channels, 1);  // placed on the vehicle in 3D
}

// Autocorrelation at a lag, normalised: 1 for a signal that repeats exactly with that period.
double Correlation(const AudioClip& clip, size_t lag) {
  double num = 0, den = 0;
  size_t n = clip.FrameCount();
  for (size_t i = 0; i < n; ++i) {
    // The shifted index wraps round, so the clip is treated as the loop it is played as. Samples
    // are indexed by frame, which is right for a single channel only. The wrapped copy has the
    // same energy as the original, so den needs just one sum; the clip must not be silent, or it
    // would be zero.
    double a = clip.samples[i], b = clip.samples[(i + lag) % n];
    num += a * b;
    den += a * a;
  }
  return num / den;
}

TEST(SoundContentTest, EngineFiresAtAFixedRateWithUnevenCylinders) {
  // 160 firings a second at pitch 1: repeating at one firing, and more exactly over the four cylinders.
  const AudioClip& engine = *Library().Clip("engine");
  // Frames between two firings. At 48000 frames a second it would be 300, making the lags 300,
  // 1200 and 150.
  double firing = double(engine.sampleRate) / 160.0;
  double oneFiring = Correlation(engine, size_t(std::lround(firing)));
  double fourFirings = Correlation(engine, size_t(std::lround(4 * firing)));
  double halfFiring = Correlation(engine, size_t(std::lround(firing / 2)));
  EXPECT_GT(oneFiring, 0.5);
  EXPECT_GT(fourFirings, oneFiring);
  // A sound that fired twice as often would also repeat at the full lag. The clear drop at half
  // the lag rules that out.
  EXPECT_LT(halfFiring, oneFiring - 0.3);
}

TEST(SoundContentTest, LevelCheckCatchesBrokenSounds) {
  // Samples f at the synth's rate into a mono signal and converts it to a clip, as a real sound
  // would be.
  auto make = [](auto f, double seconds) {
    sounds::Signal s(1, seconds);
    for (size_t i = 0; i < s.Frames(); ++i) s.At(i) = f(double(i) / sounds::kSampleRate);
    return sounds::ToClip("x", s);
  };
  auto sine = [](double hz, float level) {
    // Captured by copy, because the returned function outlives the call that made it.
    return [=](double t) { return float(level * std::sin(sounds::kTwoPi * hz * t)); };
  };
  // Each clip breaks a known rule. An amplitude of 1.4 exceeds full scale; 0.02 has an rms of
  // about 0.014, or -37 dB, below the -30 limit; 437 Hz for 0.5013 s makes about 219.07 cycles, so
  // the end does not meet the start. For the one-shots, 3 Hz for 0.3 s stops after 0.9 of a cycle
  // at about -0.29, and a cosine begins at its peak of 0.5.
  struct Case {
    const char* what;
    AudioClipPtr clip;
    bool loop;
    const char* message;
  } cases[] = {
      {"clipped", make(sine(440, 1.4f), 0.5), true, "clips"},
      {"quiet", make(sine(440, 0.02f), 0.5), true, "too quiet"},
      {"seam", make(sine(437, 0.5f), 0.5013), true, "loop seam jumps"},  // stops mid-cycle
      {"ends on a step",
       make([](double t) { return float(0.5 * std::sin(sounds::kTwoPi * 3 * t)) + 0.0f; }, 0.3), false,
       "ends on a step"},
      {"starts on a step", make([](double t) { return float(0.5 * std::cos(sounds::kTwoPi * 2 * t)); }, 0.25),
       false, "starts on a step"},
  };
  for (const Case& c : cases)
    EXPECT_NE(CheckLevels(*c.clip, c.loop).find(c.message), std::string::npos) << c.what;
  EXPECT_EQ(CheckLevels(*make(sine(441, 0.5f), 0.5), true), "");  // whole cycles: a clean loop
}

// Renders again and compares with the shared library. Anything random in a sound has to start from
// the same state each time, or clips would differ between a fresh render and a cached one.
TEST(SoundContentTest, RenderingIsDeterministic) {
  EXPECT_EQ(RenderSound("tyreScreech")->samples, Library().Clip("tyreScreech")->samples);
  EXPECT_EQ(RenderSound("fanfare")->samples, Library().Clip("fanfare")->samples);
}

TEST(SoundLibraryTest, CacheFolderIsWrittenOnceAndReadBack) {
  test::TempDir dir;
  SoundLibrary first = SoundLibrary::Generate(dir.path());
  EXPECT_EQ(first.LoadedFromCache(), 0);
  auto folder = SoundLibrary::CacheFolder(dir.path());
  EXPECT_TRUE(std::filesystem::exists(folder / "menuMusic.wav"));

  // A damaged file is made again; the others come from the cache.
  std::ofstream(folder / "tick.wav", std::ios::trunc) << "garbage";
  log::ClearRecent();
  SoundLibrary second = SoundLibrary::Generate(dir.path());
  // One fewer than the total: the damaged file is the one that was not loaded.
  EXPECT_EQ(second.LoadedFromCache(), int(SoundNames().size()) - 1);
  EXPECT_NE(log::RecentText().find("tick.wav"), std::string::npos);
  for (const std::string& name : SoundNames()) {
    ASSERT_NE(second.Clip(name), nullptr) << name;
    EXPECT_EQ(second.Clip(name)->name, name);
    // Equal samples show that writing to WAV and reading back loses nothing, and that the remade
    // tick matches the first.
    EXPECT_EQ(second.Clip(name)->samples, first.Clip(name)->samples) << name;
  }
  // The damaged file has been replaced on disk as well, so a later start can load it.
  EXPECT_NE(ReadWav(folder / "tick.wav"), nullptr);
}

TEST(SoundLibraryTest, UnusableCacheFolderFallsBackToMemory) {
  test::TempDir dir;
  std::ofstream(dir.path() / "file") << "not a folder";
  // A plain file stands where the folder should be, so nothing can be stored under it. The library
  // must still come back with its sounds, made in memory.
  SoundLibrary library = SoundLibrary::Generate(dir.path() / "file");
  EXPECT_EQ(library.LoadedFromCache(), 0);
  EXPECT_NE(library.Clip("coin"), nullptr);
}

TEST(SoundLibraryTest, RenderToFolderWritesEverySound) {
  test::TempDir dir;
  ASSERT_EQ(RenderSoundsToFolder(dir.path() / "out"), 0);
  for (const std::string& name : SoundNames()) {
    AudioClipPtr clip = ReadWav(dir.path() / "out" / (name + ".wav"));
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->samples, Library().Clip(name)->samples) << name;
  }
  std::ofstream(dir.path() / "blocker") << "x";
  // A folder cannot be made beneath a plain file, so this reports 1 where success reports 0.
  EXPECT_EQ(RenderSoundsToFolder(dir.path() / "blocker" / "out"), 1);
}

TEST(SoundTableTest, ABrokenTableNamesTheFileAndField) {
  const auto shipped =
      std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content" / "sounds" / "sound_table.json";
  std::ifstream in(shipped);
  std::stringstream text;
  text << in.rdbuf();
  // The text to find, its replacement, and the message expected after the file name. The message
  // gives the path to the field, with entries counted from zero.
  struct Case {
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"\"group\": \"music\"", "\"group\": \"voices\"",
       "field sounds[0].group: \"voices\" is not one of music, effects"},
      {"\"volume\": 0.55", "\"volume\": 1.5", "field sounds[0].volume: 1.5 is above the maximum 1"},
      {"\"name\": \"pauseMusic\"", "\"name\": \"menuMusic\"",
       "field sounds[1].name: \"menuMusic\" is listed twice"},
      {"\"pitch\": 1, ", "", "field sounds[0].pitch: missing"},
      {"\"coin\": { \"clip\": \"coin\", \"volume\": 0.8 }", "\"coin\": { \"clip\": \"coin\" }",
       "field coin.volume: missing"},
  };
  for (const Case& c : cases) {
    std::string broken = text.str();
    // The first match is the one replaced, which is why the expected paths mostly name sounds[0].
    // Editing the shipped table can make a search text vanish; the assertion then says which one
    // to update.
    size_t at = broken.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    broken.replace(at, std::string(c.find).size(), c.replace);
    test::TempDir dir;
    // The loader is given the content folder and looks for sounds/sound_table.json beneath it, so
    // the copy needs the same layout.
    std::filesystem::create_directories(dir.path() / "sounds");
    std::ofstream(dir.path() / "sounds" / "sound_table.json") << broken;
    std::string error;
    EXPECT_FALSE(LoadSoundTable(dir.path(), &error)) << c.message;
    EXPECT_NE(error.find("sound_table.json: " + std::string(c.message)), std::string::npos) << error;
  }
}

TEST(SoundTableTest, ConfiguredManagerPlaysEveryNameOnItsGroup) {
  Engine engine;
  AudioSystem audio(&engine.GetTime(), AudioSystemOptions{true});
  engine.AddSystem(&audio);
  AudioManager* manager = AddAudioManager(*engine.CreateObject("Sound"), Library(), Table(), audio.Mixer());
  ASSERT_EQ(AudioManager::instance.get(), manager);
  for (const SoundTableEntry& e : Table().sounds) {
    Sounds* s = manager->Find(e.name);
    ASSERT_NE(s, nullptr) << e.name;
    // Compares pointers: the source must play the library's own clip, not a copy.
    EXPECT_EQ(s->source->Clip(), Library().Clip(e.clip));
    EXPECT_EQ(s->source->Group()->Name(), e.GroupName());
    EXPECT_EQ(s->source->Loop(), e.loop);
    EXPECT_FLOAT_EQ(s->volume, e.volume);
  }
  ASSERT_NE(manager->coinCollect.source, nullptr);
  EXPECT_EQ(manager->coinCollect.source->Clip(), Library().Clip("coin"));
  ASSERT_NE(manager->musicOff, nullptr);
  manager->MuteMusic();
  // 30 frames of 0.02 s give the music 0.6 s to reach silence. The effects group must stay at full
  // volume meanwhile.
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  EXPECT_FLOAT_EQ(audio.Mixer().FindGroup("music")->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(audio.Mixer().FindGroup("effects")->Volume(), 1.0f);
  // The audio system is declared after the engine and destroyed before it, so it is taken off
  // first.
  engine.RemoveSystem(&audio);
}

}  // namespace
}  // namespace ridgeline
