/*
 * Drives the sound manager on a real engine and audio system with silent clips, and judges it by
 * source state: position, pitch, gain and whether a source plays. Calls go in by sound name, the
 * manager looks up the entry and acts on that entry's own source, and mixer snapshots set the
 * volume of whole groups. The manager is also published through two static references, so some
 * tests check who holds them after a copy appears or the live one is destroyed. Time moves only
 * through Run.
 */
#include "shell/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/scene_management.h"
#include "platform/scene/engine.h"

namespace ridgeline {
namespace {

// Only the length matters: at 8000 samples a second, half a second is 4000 zero samples.
AudioClipPtr Silence(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 8000;
  clip->samples.assign(size_t(seconds * 8000), 0);
  return clip;
}

// An engine with the audio system and a manager holding a small table, stepped at 50 frames a second.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() : audio(&engine.GetTime(), AudioSystemOptions{true}) {
    engine.AddSystem(&audio);
    AudioMixer& mixer = audio.Mixer();
    music = mixer.FindGroup(AudioMixer::kMusic);
    effects = mixer.FindGroup(AudioMixer::kEffects);
    allOn = mixer.AddSnapshot("allOn", {{"music", 1.0f}, {"effects", 1.0f}});
    musicOff = mixer.AddSnapshot("musicOff", {{"music", 0.0f}, {"effects", 1.0f}});
    sfxOff = mixer.AddSnapshot("sfxOff", {{"music", 1.0f}, {"effects", 0.0f}});
    // Comes last, because MakeManager hands over the groups and snapshots found above.
    manager = MakeManager("Sound");
  }
  // The audio system is destroyed before the engine, being declared after it, so it must be taken
  // off the engine first or the engine would be left with a dead pointer.
  ~AudioManagerTest() override { engine.RemoveSystem(&audio); }

  AudioManager* MakeManager(const std::string& objectName) {
    // The manager makes its sources when it wakes, so the table and the snapshots have to be in
    // place before waking is released.
    engine.HoldWake();
    AudioManager* m = engine.CreateObject(objectName)->AddComponent<AudioManager>();
    m->sounds = {
        {"menuMusic", Silence(20.0f), music, 0.7f, 1.0f, true},
        {"purchase", Silence(1.0f), effects, 1.0f, 1.0f, false},
        {"purchase", Silence(3.0f), effects, 0.2f, 1.0f, false},  // shadowed: the first entry wins
        {"fuelIndicator", Silence(0.5f), effects, 1.0f, 1.2f, true},
    };
    m->coinCollect = {"coin", Silence(0.3f), effects, 0.9f};
    m->allOn = allOn;
    m->musicOff = musicOff;
    m->sfxOff = sfxOff;
    engine.ReleaseWake();
    return m;
  }

  // Find returns null for a name that is not in the table, so pass only names of existing entries
  // here.
  AudioSource& Source(const std::string& name) { return *manager->Find(name)->source; }
  void Run(float seconds) {
    // Rounded and not truncated, since a float product can land just under a whole number: 0.26 s
    // must give 13 frames, not 12.
    for (int i = 0, n = int(std::lround(seconds * 50)); i < n; ++i) engine.Frame(0.02f);
  }

  Engine engine;
  // Takes the address of the engine's clock, so it has to stay declared after the engine.
  AudioSystem audio;
  AudioMixerGroup* music = nullptr;
  AudioMixerGroup* effects = nullptr;
  AudioMixerSnapshot *allOn = nullptr, *musicOff = nullptr, *sfxOff = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, EveryEntryGetsItsOwnConfiguredSource) {
  EXPECT_EQ(AudioManager::instance.get(), manager);
  EXPECT_EQ(SoundPlayer::current.get(), manager);
  EXPECT_EQ(audio.SourceCount(), 5u);  // four entries and the coin voice
  AudioSource& menu = Source("menuMusic");
  EXPECT_EQ(menu.Group(), music);
  EXPECT_FLOAT_EQ(menu.Volume(), 0.7f);
  EXPECT_TRUE(menu.Loop());
  EXPECT_FLOAT_EQ(Source("fuelIndicator").Pitch(), 1.2f);
  // A length of 1 s shows that the lookup found the first "purchase" and not the 3 s one behind
  // it.
  EXPECT_FLOAT_EQ(Source("purchase").Clip()->Length(), 1.0f);
  EXPECT_FLOAT_EQ(manager->coinCollect.source->Pitch(), 0.8f);
}

TEST_F(AudioManagerTest, ChangeTimeSetsWhereTheNextPlayStarts) {
  manager->ChangeTime("menuMusic", 8.8f);
  manager->Play("menuMusic");
  EXPECT_TRUE(Source("menuMusic").IsPlaying());
  EXPECT_NEAR(Source("menuMusic").Time(), 8.8f, 1e-4f);
  Run(1.0f);
  EXPECT_NEAR(Source("menuMusic").Time(), 9.8f, 0.03f);
  manager->ChangeTime("menuMusic", 0.0f);
  manager->Stop("menuMusic");
  manager->Play("menuMusic");
  EXPECT_NEAR(Source("menuMusic").Time(), 0.0f, 1e-4f);
}

TEST_F(AudioManagerTest, PlayRestartsAndPlayOneShotOverlaps) {
  manager->Play("purchase");
  Run(0.4f);
  manager->Play("purchase");
  EXPECT_NEAR(Source("purchase").Time(), 0.0f, 1e-4f);
  Run(0.4f);
  manager->PlayOneShot("purchase");
  EXPECT_TRUE(Source("purchase").IsPlaying());
  EXPECT_EQ(Source("purchase").OneShotCount(), 1u);
  EXPECT_NEAR(Source("purchase").Time(), 0.4f, 0.03f);
  // The restarted play has run 0.4 + 0.7 = 1.1 s of its 1 s clip, the one-shot only 0.7 s.
  Run(0.7f);  // the first play has ended, the overlapping one has not
  EXPECT_FALSE(Source("purchase").IsPlaying());
  EXPECT_EQ(Source("purchase").OneShotCount(), 1u);
}

TEST_F(AudioManagerTest, StopPauseAndMuteActOnTheNamedEntry) {
  manager->Play("menuMusic");
  manager->Play("fuelIndicator");
  Run(0.2f);
  manager->Pause("menuMusic");
  Run(0.2f);
  EXPECT_TRUE(Source("menuMusic").IsPaused());
  // 0.2 s of playing and 0.2 s of pause leave the position at 0.2 s.
  EXPECT_NEAR(Source("menuMusic").Time(), 0.2f, 0.03f);
  manager->UnPause("menuMusic");
  EXPECT_TRUE(Source("menuMusic").IsPlaying());
  manager->Mute("menuMusic");
  EXPECT_FLOAT_EQ(Source("menuMusic").EffectiveGain(), 0.0f);
  EXPECT_GT(Source("fuelIndicator").EffectiveGain(), 0.0f);
  manager->UnMute("menuMusic");
  // The gain is back at the entry's own 0.7, as the music group stands at full volume.
  EXPECT_FLOAT_EQ(Source("menuMusic").EffectiveGain(), 0.7f);
  manager->Stop("fuelIndicator");
  EXPECT_FALSE(Source("fuelIndicator").IsPlaying());
  EXPECT_TRUE(Source("menuMusic").IsPlaying());
}

TEST_F(AudioManagerTest, UnknownOrMisspeltNamesDoNothing) {
  manager->Play("menuMusic");
  Run(0.2f);
  // Names must match exactly, in case and in spaces. "coin" is the name of the coin voice, which
  // is kept outside the table, so it is not found either.
  for (const char* name : {"", "MenuMusic", "menuMusic ", "coin", "nope"}) {
    manager->Play(name);
    manager->PlayOneShot(name);
    manager->Stop(name);
    manager->Pause(name);
    manager->Mute(name);
    manager->ChangeTime(name, 3.0f);
    EXPECT_EQ(manager->Find(name), nullptr) << name;
  }
  for (AudioSource* s : {&Source("menuMusic"), &Source("purchase"), &Source("fuelIndicator")}) {
    EXPECT_FALSE(s->Mute());
    EXPECT_EQ(s->OneShotCount(), 0u);
  }
  EXPECT_TRUE(Source("menuMusic").IsPlaying());
  EXPECT_NEAR(Source("menuMusic").Time(), 0.2f, 0.03f);
  EXPECT_FALSE(Source("purchase").IsPlaying());
}

TEST_F(AudioManagerTest, CoinPitchClimbsWhileCoinsKeepComingAndRestsAfterAPause) {
  AudioSource& voice = *manager->coinCollect.source;
  // playsAt is read before the coin is played: the pitch the voice already holds is the one the
  // coin sounds at. It rises by 0.05 a coin, 0.80 to 0.95 over four, and the wait of 1.2 s passes
  // the one-second limit and drops it to 0.80.
  struct Coin {
    float waitBefore;
    float playsAt;
  } coins[] = {{0.0f, 0.80f}, {0.5f, 0.85f}, {0.5f, 0.90f}, {0.5f, 0.95f}, {1.2f, 0.80f}, {0.3f, 0.85f}};
  for (const Coin& c : coins) {
    Run(c.waitBefore);
    SCOPED_TRACE(::testing::Message() << "coin after " << c.waitBefore << " s");
    EXPECT_NEAR(voice.Pitch(), c.playsAt, 1e-4f);
    manager->PlayCoin();
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_FALSE(manager->canCount);
  }
  // One frame after a coin the manager can count again, with its timer back at zero.
  Run(0.02f);
  EXPECT_TRUE(manager->canCount);
  EXPECT_FLOAT_EQ(manager->timer, 0.0f);
  Run(0.9f);
  // The last coin sounded at 0.85, so the voice already stands at 0.90 for a next one. The 0.2 s
  // below brings the wait to 1.12 s, which resets it.
  EXPECT_NEAR(voice.Pitch(), 0.90f, 1e-4f);  // not yet a second without a coin
  Run(0.2f);
  EXPECT_FLOAT_EQ(voice.Pitch(), 0.8f);
}

TEST_F(AudioManagerTest, MixStatesBlendOverHalfASecondOrAtOnce) {
  manager->MuteMusic();
  Run(0.26f);
  // After 0.26 of 0.5 s the music is at about 0.48, inside the tolerance around one half.
  EXPECT_NEAR(music->Volume(), 0.5f, 0.05f);
  Run(0.26f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);

  // The pause menu opens: effects off and music back on, at once.
  manager->MuteSfxInstant();
  EXPECT_FLOAT_EQ(effects->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);

  manager->UnmuteAll();
  Run(0.5f);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
  manager->MuteSfx();
  Run(0.5f);
  EXPECT_FLOAT_EQ(effects->Volume(), 0.0f);
  // The source itself is not muted; its gain is zero because the volume of its group counts in.
  EXPECT_FLOAT_EQ(Source("purchase").EffectiveGain(), 0.0f);

  // Pausing the world does not hold a blend back.
  engine.GetTime().timeScale = 0.0f;
  manager->UnmuteAll();
  Run(0.5f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
}

TEST_F(AudioManagerTest, SecondManagerRemovesItselfAndTheFirstKeepsPlaying) {
  manager->Play("menuMusic");
  AudioManager* second = MakeManager("Sound (copy)");
  // The copy is destroyed during the next frames, after which the raw pointer must not be used.
  // The Ref turns false instead.
  Ref<AudioManager> secondRef(second);
  EXPECT_EQ(audio.SourceCount(), 5u);  // the copy made no players
  Run(0.1f);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(engine.FindObject("Sound (copy)"), nullptr);
  EXPECT_EQ(AudioManager::instance.get(), manager);
  EXPECT_EQ(SoundPlayer::current.get(), manager);
  EXPECT_TRUE(Source("menuMusic").IsPlaying());

  // Once the live one is gone, a new one takes over.
  engine.Destroy(&manager->Object());
  Run(0.02f);
  EXPECT_FALSE(AudioManager::instance);
  EXPECT_FALSE(SoundPlayer::current);
  EXPECT_EQ(audio.SourceCount(), 0u);
  // The fixture's pointer has to follow, because Source() looks names up through it and the old
  // manager is gone.
  manager = MakeManager("Sound (new)");
  EXPECT_EQ(AudioManager::instance.get(), manager);
}

TEST_F(AudioManagerTest, InvokedPlayAndAnimationEventsPlayByName) {
  manager->InvokedPlay(0.3f, "purchase");
  Run(0.2f);
  // 0.2 s is short of the 0.3 s delay; the next run brings it to 0.32 s.
  EXPECT_FALSE(Source("purchase").IsPlaying());
  Run(0.12f);
  EXPECT_TRUE(Source("purchase").IsPlaying());

  AnimationEvents* events = engine.CreateObject("Panel")->AddComponent<AnimationEvents>();
  events->PlayAudio("fuelIndicator");
  EXPECT_TRUE(Source("fuelIndicator").IsPlaying());
  events->PlayAudio("unknown");
}

// The scene flow reaches the player through the core's SoundPlayer: at its start the menu music plays
// from the beginning and the mix goes to everything on.
TEST_F(AudioManagerTest, SceneFlowStartsTheMenuMusic) {
  // Start position and mix are both moved away from what is expected below, so the scene flow has
  // to set them itself for the checks to hold.
  manager->ChangeTime("menuMusic", 8.8f);
  manager->MuteSfxInstant();
  engine.CreateObject("SceneController")->AddComponent<SceneManagement>();
  Run(0.5f);
  EXPECT_TRUE(Source("menuMusic").IsPlaying());
  EXPECT_NEAR(Source("menuMusic").Time(), 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
  EXPECT_EQ(audio.Mixer().Target(), allOn);
  // The reference is static and would carry over into the next test.
  SceneManagement::instance.reset();
}

// With no audio system on the engine, a source still keeps its position and its playing state, and
// destroying the manager and stepping a frame must work too.
TEST(AudioManagerWithoutSystemTest, KeepsStateSilently) {
  Engine engine;
  engine.HoldWake();
  auto* m = engine.CreateObject("Sound")->AddComponent<AudioManager>();
  m->sounds = {{"menuMusic", Silence(10.0f)}};
  engine.ReleaseWake();
  m->ChangeTime("menuMusic", 2.0f);
  m->Play("menuMusic");
  m->MuteMusic();  // no mixer: nothing happens
  EXPECT_TRUE(m->Find("menuMusic")->source->IsPlaying());
  EXPECT_FLOAT_EQ(m->Find("menuMusic")->source->Time(), 2.0f);
  engine.Destroy(&m->Object());
  engine.Frame(0.02f);
}

}  // namespace
}  // namespace ridgeline
