/*
 * Drives sources, mixer, listener, WAV files and scene components through the public audio
 * interface and compares the state they report with worked-out numbers. Most tests pass no engine
 * clock, so playback moves only when a test calls Advance, and position comes to run time
 * multiplied by pitch. The source tests run once on OpenAL and once on the silent backend with the
 * same expectations. Two tests go through Engine frames instead, and there the audio system is
 * registered first and removed before it is destroyed.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/base/log.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

// Frames are seconds times rate with the fraction dropped: 0.25 s at 22050 gives 5512 frames, not
// 5512.5. Samples are interleaved and the second channel is the first one negated, so a stereo
// clip with swapped or merged channels does not compare equal.
AudioClipPtr ToneClip(float seconds, int channels = 1, int rate = 8000) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->channels = channels;
  clip->sampleRate = rate;
  size_t frames = size_t(seconds * float(rate));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      clip->samples.push_back(int16_t(8000 * std::sin(0.2 * double(i)) * (c == 0 ? 1 : -1)));
  return clip;
}

// Runs each case on the OpenAL device (the null driver the tests select) and on our silent backend:
// the state the game reads must not depend on which one plays.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
 protected:
  AudioSourceTest() : system(nullptr, AudioSystemOptions{GetParam()}) {}
  // Advances in whole steps, so 0.5 s is 25 steps of 0.02. The 1e-4 slack absorbs the rounding
  // that builds up in t, which could otherwise let one extra step through.
  void Run(float seconds, float step = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) system.Advance(step);
  }
  // The fixture is built anew for each test, so snapshots and mixer levels set in one do not reach
  // the next.
  AudioSystem system;
};

// The parameter is the option that asks for the silent backend: false gives the cases ending in
// OpenAl, true those ending in Null.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Null" : "OpenAl"; });

TEST_P(AudioSourceTest, PositionAdvancesByPitchAndEndsOrWraps) {
  struct Case {
    float pitch;
    bool loop;
    float run;
    bool playing;
    float time;
  } cases[] = {
      {1.0f, false, 0.5f, true, 0.5f}, {2.0f, false, 0.5f, true, 1.0f},
      {0.5f, false, 1.0f, true, 0.5f}, {1.0f, false, 2.5f, false, 0.0f},  // ended: back at the start position
      {1.0f, true, 2.5f, true, 0.5f},                                     // wrapped
      {3.0f, true, 1.0f, true, 1.0f},  {0.0f, false, 1.0f, true, 0.0f},   // the engine at pitch 0 when the
                                                                          // fuel runs out: stands still
  };
  for (const Case& c : cases) {
    // A new source for each case, so no pitch, loop flag or position is left from the case before.
    auto source = system.CreateSource();
    source->SetClip(ToneClip(2.0f));
    source->SetPitch(c.pitch);
    source->SetLoop(c.loop);
    source->Play();
    Run(c.run);
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " run " << c.run);
    EXPECT_EQ(source->IsPlaying(), c.playing);
    // Looped positions are taken modulo the 2 s clip: pitch 3 for 1 s covers 3 s and lands on 1.
    // At pitch 1 a lost or extra step shifts the position by 0.02, twice the tolerance.
    EXPECT_NEAR(source->Time(), c.time, 0.01f);
  }
}

TEST_P(AudioSourceTest, StartPositionIsUsedByEveryPlayAndSeeksWhilePlaying) {
  auto source = system.CreateSource();
  source->SetClip(ToneClip(12.0f));
  // On a stopped source this sets the start position, which Play begins from and Stop goes back
  // to: 8.8 runs on to 9.3, then returns to 8.8.
  source->SetTime(8.8f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 8.8f);
  source->Play();
  EXPECT_FLOAT_EQ(source->Time(), 8.8f);
  Run(0.5f);
  EXPECT_NEAR(source->Time(), 9.3f, 0.01f);
  source->Stop();
  EXPECT_FLOAT_EQ(source->Time(), 8.8f);
  source->Play();
  source->SetTime(2.0f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 2.0f);
  source->SetTime(50.0f);  // past the end: clamped
  EXPECT_FLOAT_EQ(source->Time(), 12.0f);
  // The clamped position is the very end of the clip, so the next advance finishes playback.
  Run(0.1f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, PlayRestartsWhileOneShotsOverlap) {
  auto source = system.CreateSource();
  source->SetClip(ToneClip(2.0f));
  source->Play();
  Run(0.6f);
  // A second Play rewinds the main clip and does not layer another copy over it, hence position 0
  // and no one-shots.
  source->Play();
  EXPECT_FLOAT_EQ(source->Time(), 0.0f);
  EXPECT_EQ(source->OneShotCount(), 0u);

  Run(0.6f);
  // Without an argument the source's own 2 s clip is layered over the main one. It therefore
  // outlasts the 0.5 s clip after 0.6 s, and is over once 2.1 s have passed.
  source->PlayOneShot();
  source->PlayOneShot(ToneClip(0.5f));
  EXPECT_EQ(source->OneShotCount(), 2u);
  Run(0.6f);
  EXPECT_NEAR(source->Time(), 1.2f, 0.01f);  // the main clip was not touched
  EXPECT_EQ(source->OneShotCount(), 1u);     // the short one has finished
  Run(1.5f);
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_FALSE(source->IsPlaying());

  // The main clip has already ended here, so this shows that Stop also drops one-shots that sound
  // on their own.
  source->PlayOneShot();
  source->Stop();
  EXPECT_EQ(source->OneShotCount(), 0u);
}

TEST_P(AudioSourceTest, PauseHoldsPositionAndOneShotsUntilUnpaused) {
  auto source = system.CreateSource();
  source->SetClip(ToneClip(2.0f));
  source->Play();
  source->PlayOneShot(ToneClip(0.3f));
  Run(0.2f);
  source->Pause();
  EXPECT_TRUE(source->IsPaused());
  EXPECT_FALSE(source->IsPlaying());
  // The one-shot has 0.1 s left when paused. If pausing held only the main clip, this second would
  // finish it and the count below would be 0.
  Run(1.0f);
  EXPECT_NEAR(source->Time(), 0.2f, 0.01f);
  EXPECT_EQ(source->OneShotCount(), 1u);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  Run(0.2f);
  EXPECT_NEAR(source->Time(), 0.4f, 0.01f);
  EXPECT_EQ(source->OneShotCount(), 0u);

  // UnPause on a stopped source does not start it.
  source->Stop();
  source->UnPause();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, GainFollowsVolumeMuteAndGroup) {
  AudioMixerGroup* music = system.Mixer().FindGroup(AudioMixer::kMusic);
  ASSERT_NE(music, nullptr);
  AudioMixerSnapshot* half = system.Mixer().AddSnapshot("half", {{AudioMixer::kMusic, 0.5f}});
  auto source = system.CreateSource();
  source->SetClip(ToneClip(2.0f));
  source->SetGroup(music);
  source->SetVolume(0.8f);
  source->Play();
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.8f);
  // A transition of zero length applies at once, without an Advance. The gain is source volume
  // times group level: 0.8 * 0.5 = 0.4.
  system.Mixer().TransitionTo(*half, 0.0f);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.4f);
  source->SetMute(true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.0f);
  EXPECT_TRUE(source->IsPlaying());  // muted sources keep playing
  EXPECT_NEAR(source->Time(), 0.5f, 0.01f);
  // Mute is kept apart from volume and group level, so lifting it brings back 0.4 with nothing set
  // again.
  source->SetMute(false);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.4f);
}

TEST_P(AudioSourceTest, BadValuesAreRefusedAndTheOldOnesKept) {
  auto source = system.CreateSource();
  source->SetClip(ToneClip(2.0f));
  source->SetPitch(1.5f);
  source->SetVolume(0.7f);
  source->SetTime(1.0f);
  // Emptied first so that the message looked for below can only come from the calls that follow.
  log::ClearRecent();
  // Zero is a valid pitch, so -0.01 probes just below the limit. NaN needs its own case because
  // every ordered comparison with it is false, and a plain "less than 0" test lets it through.
  for (float bad : {-0.01f, -1.0f, NAN, INFINITY}) source->SetPitch(bad);
  for (float bad : {-0.1f, NAN}) source->SetVolume(bad);
  // Negative times are refused, unlike times past the end, which are clamped to the clip's length.
  for (float bad : {-2.0f, NAN}) source->SetTime(bad);
  EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
  EXPECT_FLOAT_EQ(source->Time(), 1.0f);
  EXPECT_NE(log::RecentText().find("pitch must be 0 or more"), std::string::npos);

  // Playing without a clip does nothing.
  auto empty = system.CreateSource();
  empty->Play();
  empty->PlayOneShot();
  EXPECT_FALSE(empty->IsPlaying());
  EXPECT_EQ(empty->OneShotCount(), 0u);
}

TEST_P(AudioSourceTest, SourcesOutlivingTheirSystemStaySafe) {
  // Declared outside the block so that it is destroyed after the system that created it. The
  // caller owns the source; the system only counts it.
  std::unique_ptr<AudioSource> source;
  {
    AudioSystem other(nullptr, AudioSystemOptions{true});
    source = other.CreateSource();
    source->SetClip(ToneClip(1.0f));
    source->Play();
    EXPECT_EQ(other.SourceCount(), 1u);
  }
  source->SetPitch(2.0f);
  source->Stop();
  // With the system gone nothing advances the source any more, but its own play state must still
  // follow the calls.
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioMixerTest, SnapshotsBlendOverTheirTime) {
  AudioSystem system(nullptr, AudioSystemOptions{true});
  AudioMixer& mixer = system.Mixer();
  AudioMixerGroup* music = mixer.FindGroup(AudioMixer::kMusic);
  AudioMixerGroup* effects = mixer.FindGroup(AudioMixer::kEffects);
  AudioMixerSnapshot* quietMusic =
      mixer.AddSnapshot("quiet", {{AudioMixer::kMusic, 0.0f}, {AudioMixer::kEffects, 1.0f}});
  AudioMixerSnapshot* noEffects =
      mixer.AddSnapshot("sfx", {{AudioMixer::kMusic, 1.0f}, {AudioMixer::kEffects, 0.2f}});

  mixer.TransitionTo(*quietMusic, 0.5f);
  // Levels blend linearly: halfway through 0.5 s, music is halfway from 1 to 0.
  system.Advance(0.25f);
  EXPECT_NEAR(music->Volume(), 0.5f, 1e-5f);
  EXPECT_TRUE(mixer.Blending());
  system.Advance(0.25f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
  EXPECT_FALSE(mixer.Blending());
  EXPECT_EQ(mixer.Target(), quietMusic);

  // A new transition starts from wherever the levels are.
  mixer.TransitionTo(*noEffects, 0.5f);
  system.Advance(0.125f);
  // The blend starts from the 0 reached above, and 0.125 of 0.5 s is a quarter of the way to 1.
  EXPECT_NEAR(music->Volume(), 0.25f, 1e-5f);
  mixer.TransitionTo(*quietMusic, 0.0f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
  // The cut must also cancel the unfinished blend. If that were still running, this second would
  // carry music up to 1.
  system.Advance(1.0f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
}

TEST(AudioMixerTest, SnapshotsNamingUnknownGroupsOrBadLevelsAreRefused) {
  AudioMixer mixer;
  mixer.AddGroup("music");
  EXPECT_EQ(mixer.AddSnapshot("x", {{"voices", 1.0f}}), nullptr);
  EXPECT_EQ(mixer.AddSnapshot("x", {{"music", -1.0f}}), nullptr);
  // A refused snapshot leaves nothing registered under its name.
  EXPECT_EQ(mixer.FindSnapshot("x"), nullptr);
  AudioMixerSnapshot* a = mixer.AddSnapshot("x", {{"music", 0.3f}});
  // The same pointer comes back with new levels, so code that holds a snapshot sees the change.
  // Adding an existing group likewise returns the one already there.
  EXPECT_EQ(mixer.AddSnapshot("x", {{"music", 0.6f}}), a);  // replaced in place
  EXPECT_FLOAT_EQ(a->levels[0].second, 0.6f);
  EXPECT_EQ(mixer.AddGroup("music"), mixer.FindGroup("music"));
}

TEST(AudioSystemTest, OpensTheNullDriverAndAdvancesWithUnscaledEngineTime) {
  Engine engine;
  AudioSystem system(&engine.GetTime());
  EXPECT_STREQ(system.BackendName(), "openal");  // the tests select OpenAL's null driver
  engine.AddSystem(&system);
  auto source = system.CreateSource();
  source->SetClip(ToneClip(5.0f));
  source->Play();
  engine.GetTime().timeScale = 0.0f;  // the paused world does not pause sound
  // 30 frames of 1/60 s make 0.5 s of sound, although scaled game time stands still at timeScale
  // 0.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_NEAR(source->Time(), 0.5f, 0.01f);
  // The engine holds a plain pointer to the system, which is destroyed before the engine because
  // it was declared later.
  engine.RemoveSystem(&system);

  // OpenAL talks to one device per process; a second system plays silently.
  AudioSystem second;
  EXPECT_STREQ(second.BackendName(), "null");
  EXPECT_TRUE(second.IsSilent());
}

// OpenAL reads its driver list once per process, so the no-device case runs in a child process.
TEST(AudioSystemTest, WithoutAnyDeviceItPlaysSilentlyWithTheSameState) {
  // The child branch, taken when the parent below has set the variable. It must return before the
  // command is built, or each child would start another.
  if (std::getenv("RIDGELINE_AUDIO_CHILD")) {
    AudioSystem system;
    ASSERT_STREQ(system.BackendName(), "null");
    auto source = system.CreateSource();
    source->SetClip(ToneClip(2.0f));
    source->SetPitch(2.0f);
    source->Play();
    system.Advance(0.25f);
    ASSERT_NEAR(source->Time(), 0.5f, 1e-4f);
    return;
  }
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The variables are set for the child alone, and the filter keeps it to this one test. The
  // quotes hold the path together if it contains spaces.
  std::string command = "ALSOFT_DRIVERS=no-such-driver RIDGELINE_AUDIO_CHILD=1 '" + self +
                        "' --gtest_filter=AudioSystemTest.WithoutAnyDeviceItPlaysSilentlyWithTheSameState"
                        " >/dev/null 2>&1";
  // A failed assertion makes the child exit with a nonzero status. Its output is discarded, so to
  // read the reason run the test by hand with the same two variables.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(AudioListenerTest, MasterVolumeIsClamped) {
  AudioSystem system(nullptr, AudioSystemOptions{true});
  AudioListener& listener = system.Listener();
  listener.SetMasterVolume(0.4f);
  EXPECT_FLOAT_EQ(listener.MasterVolume(), 0.4f);
  listener.SetMasterVolume(3.0f);
  EXPECT_FLOAT_EQ(listener.MasterVolume(), 1.0f);
  listener.SetMasterVolume(NAN);
  EXPECT_FLOAT_EQ(listener.MasterVolume(), 1.0f);
  // The master volume clamps negative values to 0, where a source's SetVolume keeps its old value.
  // NaN is not clamped and leaves the level as it was.
  listener.SetMasterVolume(-1.0f);
  EXPECT_FLOAT_EQ(listener.MasterVolume(), 0.0f);
}

TEST(WavTest, RoundTripsMonoAndStereo) {
  test::TempDir dir;
  for (int channels : {1, 2}) {
    AudioClipPtr clip = ToneClip(0.25f, channels, 22050);
    auto file = dir.path() / ("c" + std::to_string(channels) + ".wav");
    std::string error;
    ASSERT_TRUE(WriteWav(file, *clip, &error)) << error;
    AudioClipPtr back = ReadWav(file, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->channels, channels);
    EXPECT_EQ(back->sampleRate, 22050);
    // 16-bit PCM stores the samples without loss, so they are compared exactly.
    EXPECT_EQ(back->samples, clip->samples);
    EXPECT_FLOAT_EQ(back->Length(), clip->Length());
  }
}

TEST(WavTest, BadFilesGiveClearErrors) {
  test::TempDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before ReadWav opens it.
    std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    return dir.path() / name;
  };
  AudioClipPtr clip = ToneClip(0.1f);
  ASSERT_TRUE(WriteWav(dir.path() / "good.wav", *clip));
  std::ifstream in(dir.path() / "good.wav", std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string eightBit = good;
  // Byte 34 of a plain 44-byte WAV header is the low byte of the bits per sample, so 16 becomes 8
  // and the rest stays valid.
  eightBit[34] = 8;
  // The clip holds 800 samples, or 1600 bytes. Cutting 100 leaves the header whole, with a data
  // chunk that promises more than the file has.
  std::string truncated = good.substr(0, good.size() - 100);

  struct Case {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {dir.path() / "missing.wav", "cannot open"},
      {write("text.wav", "hello, not a sound"), "not a WAV file"},
      {write("8bit.wav", eightBit), "only 16-bit PCM"},
      {write("short.wav", truncated), "truncated chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ReadWav(c.file, &error), nullptr) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  // WriteWav does not create missing folders; it answers false and sets the error.
  EXPECT_FALSE(WriteWav(dir.path() / "no-such-dir" / "x.wav", *clip, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(AudioComponentsTest, EmitterFollowsItsObjectAndListenerFollowsTheCamera) {
  Engine engine;
  AudioSystem audio(&engine.GetTime(), AudioSystemOptions{true});
  engine.AddSystem(&audio);
  // Holds back waking until ReleaseWake, so the emitter is set up and told to play before its
  // component wakes.
  engine.HoldWake();
  SceneObject* car = engine.CreateObject("Car");
  AudioEmitter* emitter = car->AddComponent<AudioEmitter>();
  emitter->Source().SetClip(ToneClip(1.0f));  // set while assembling: carried over when it wakes
  emitter->Source().SetLoop(true);
  emitter->Source().SetPitch(0.25f);
  emitter->Source().Play();
  SceneObject* camera = engine.CreateObject("Camera");
  camera->AddComponent<AudioListenerComponent>();
  engine.ReleaseWake();

  EXPECT_EQ(audio.SourceCount(), 1u);
  AudioSource& engineSound = emitter->Source();
  EXPECT_TRUE(engineSound.Spatial());
  EXPECT_TRUE(engineSound.IsPlaying());
  EXPECT_FLOAT_EQ(engineSound.Pitch(), 0.25f);
  car->SetPosition(Vec3(3, 1, 20));
  camera->SetPositionAndRotation(Vec3(0, 2, -5), AngleAxisDegrees(90, Vec3(0, 1, 0)));
  // Positions reach the audio side during a frame, so both objects are moved before it runs.
  engine.Frame(0.02f);
  EXPECT_EQ(engineSound.Position(), Vec3(3, 1, 20));
  EXPECT_EQ(audio.Listener().Position(), Vec3(0, 2, -5));
  // Turning 90 degrees about Y takes forward from +Z to +X.
  EXPECT_NEAR(Forward(audio.Listener().Rotation()).x, 1.0f, 1e-5f);
  // One frame of 0.02 s at pitch 0.25 moves the clip by 0.005 s.
  EXPECT_NEAR(engineSound.Time(), 0.005f, 1e-4f);

  car->SetActive(false);
  EXPECT_FALSE(engineSound.IsPlaying());
  engine.Destroy(car);
  // The count is read after another frame has let the destruction finish. engineSound refers to
  // the destroyed emitter's source from here on and must not be used.
  engine.Frame(0.02f);
  EXPECT_EQ(audio.SourceCount(), 0u);
  engine.RemoveSystem(&audio);
}

}  // namespace
}  // namespace ridgeline
