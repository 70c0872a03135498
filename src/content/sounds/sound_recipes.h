#pragma once
// How each of the game's sounds is made. Internal to content/sounds; the game uses sound_library.h.

#include <vector>

#include "content/sounds/synth.h"

namespace ridgeline::sounds {

struct Recipe {
  const char* name;
  bool loop;   // made to repeat without a seam
  float peak;  // the level it is scaled to (linear; 0.5 is about −6 dBFS)
  Signal (*make)();
};

// Every sound, effects then music.
const std::vector<Recipe>& Recipes();

// A note of a layered sound: a tone or a band of noise with its own envelope.
struct Tone {
  Wave wave = Wave::Sine;
  double start = 0, length = 0.1;  // seconds
  double freq = 440, freqEnd = 0;  // Hz, gliding exponentially to freqEnd (0: no glide); noise: band centre
  double attack = 0.002, decay = 0.1;
  float gain = 1;
  double q = 1;                            // noise band width (higher is narrower)
  double cutoff = 0;                       // low-pass for saw and square, Hz (0: none)
  double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
  float pan = 0;                           // −1 left .. 1 right (stereo renders only)
};

// Mixes the tones into `signal`, wrapping past the end to the start when `wrap` (loops).
void RenderTones(Signal& signal, const std::vector<Tone>& tones, bool wrap = false, uint32_t seed = 1);

// A struck-bell note: a few partials whose upper ones die away faster.
void AddBell(std::vector<Tone>& tones, double start, double freq, double decay, float gain, float pan = 0);

Signal MenuMusic();
Signal PauseMusic();

}  // namespace ridgeline::sounds
