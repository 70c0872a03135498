#include <benchmark/benchmark.h>

#include <cmath>

#include "content/sounds/sound_library.h"
#include "content/sounds/sound_table.h"
#include "platform/audio/audio.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"

namespace ridgeline {
namespace {

AudioClipPtr BenchClip(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "bench";
  clip->sampleRate = 44100;
  for (size_t i = 0, n = size_t(seconds * 44100); i < n; ++i)
    clip->samples.push_back(int16_t(6000 * std::sin(0.05 * double(i))));
  return clip;
}

// One frame of the audio system with 32 sources: loops whose pitch and position change every frame
// (engines, screeches on moving vehicles), one-shots starting and ending, and a mixer blend running.
// Arg 0: OpenAL Soft (its null driver here), 1: our silent backend.
void BM_AudioFrame(benchmark::State& state) {
  AudioSystem audio(nullptr, AudioSystemOptions{state.range(0) == 1});
  AudioMixer& mixer = audio.Mixer();
  AudioMixerSnapshot* a = mixer.AddSnapshot("a", {{"music", 0.2f}, {"effects", 1.0f}});
  AudioMixerSnapshot* b = mixer.AddSnapshot("b", {{"music", 1.0f}, {"effects", 0.3f}});
  AudioClipPtr loop = BenchClip(1.0f), shot = BenchClip(0.2f);
  std::vector<std::unique_ptr<AudioSource>> sources;
  for (int i = 0; i < 32; ++i) {
    auto s = audio.CreateSource();
    s->SetClip(loop);
    s->SetLoop(true);
    s->SetGroup(mixer.FindGroup(i % 4 == 0 ? "music" : "effects"));
    s->SetSpatial(i % 2 == 0);
    s->Play();
    sources.push_back(std::move(s));
  }
  long frame = 0;
  for (auto _ : state) {
    float t = float(frame) / 60.0f;
    for (size_t i = 0; i < sources.size(); ++i) {
      if (i % 2 == 0) {
        sources[i]->SetPitch(0.5f + 0.5f * std::fabs(std::sin(t + float(i))));
        sources[i]->SetPosition(Vec3(std::sin(t) * 10.0f, 0.0f, float(i)));
      }
    }
    if (frame % 6 == 0) sources[size_t(frame / 6) % sources.size()]->PlayOneShot(shot);
    if (frame % 60 == 0) mixer.TransitionTo((frame / 60) % 2 ? *a : *b, 0.5f);
    audio.Advance(1.0f / 60.0f);
    ++frame;
  }
  state.SetLabel(audio.BackendName());
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Playing a sound by name through the player: the linear table search plus the source's Play.
void BM_AudioManagerPlayByName(benchmark::State& state) {
  static const SoundLibrary library = SoundLibrary::Generate();
  Engine engine;
  AudioSystem audio(&engine.GetTime(), AudioSystemOptions{true});
  engine.AddSystem(&audio);
  std::string error;
  auto table = LoadSoundTable(DefaultContentDir(), &error);
  if (!table) return state.SkipWithError(error.c_str());
  AudioManager* manager = AddAudioManager(*engine.CreateObject("Sound"), library, *table, audio.Mixer());
  for (auto _ : state) manager->Play("rewardProgress");  // the last entry: the longest search
  engine.RemoveSystem(&audio);
}
BENCHMARK(BM_AudioManagerPlayByName);

// Making one sound from its recipe (single thread).
void BM_GenerateSound(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(RenderSound(name));
}
BENCHMARK_CAPTURE(BM_GenerateSound, engine, "engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateSound, fanfare, "fanfare")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateSound, menuMusic, "menuMusic")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GenerateSound, pauseMusic, "pauseMusic")->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole library at start-up: made in parallel, or read back from the WAV cache.
void BM_GenerateLibrary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SoundLibrary::Generate());
}
BENCHMARK(BM_GenerateLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LoadLibraryFromCache(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "ridgeline_bench_sounds";
  SoundLibrary::Generate(dir);
  for (auto _ : state) benchmark::DoNotOptimize(SoundLibrary::Generate(dir));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadLibraryFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ridgeline
