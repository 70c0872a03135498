#pragma once
// A small synthesizer for the game's sound content: oscillators, noise, envelopes, filters, a reverb,
// and helpers that make loops seamless and set levels. Everything is deterministic (seeded noise).

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace ridgeline::sounds {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

// Float samples, interleaved when stereo, nominally in -1..1.
struct Signal {
  int channels = 1;
  std::vector<float> data;

  Signal() = default;
  Signal(int channelCount, double seconds)
      : channels(channelCount),
        data(size_t(std::lround(seconds * kSampleRate)) * size_t(channelCount), 0.0f) {}
  size_t Frames() const { return data.size() / size_t(channels); }
  float& At(size_t frame, int channel = 0) { return data[frame * size_t(channels) + size_t(channel)]; }
  float At(size_t frame, int channel = 0) const { return data[frame * size_t(channels) + size_t(channel)]; }
};

// xorshift32: the same noise on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next() {  // -1..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(int32_t(state_)) * (1.0f / 2147483648.0f);
  }
  float Uniform() { return 0.5f * (Next() + 1.0f); }  // 0..1

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// A phase-accumulating oscillator; saw and square are band-limited (polyBLEP) so high notes stay clean.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, uint32_t seed = 1, double phase = 0.0)
      : wave_(wave), phase_(phase), noise_(seed) {}
  float Next(double frequency);

 private:
  Wave wave_;
  double phase_;
  double integral_ = 0;  // triangle state
  Noise noise_;
};

// RBJ biquad.
class Biquad {
 public:
  static Biquad LowPass(double frequency, double q = 0.7071);
  static Biquad HighPass(double frequency, double q = 0.7071);
  static Biquad BandPass(double frequency, double q);
  float Process(float x) {
    double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return float(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// State-variable filter whose cutoff may change every sample (sweeps).
class SweepFilter {
 public:
  enum class Mode { LowPass, BandPass, HighPass };
  SweepFilter(Mode mode, double q) : mode_(mode), k_(1.0 / q) {}
  float Process(float x, double frequency);

 private:
  Mode mode_;
  double k_;
  double ic1_ = 0, ic2_ = 0;
  double frequency_ = -1, a1_ = 0, a2_ = 0, a3_ = 0;  // coefficients of the last frequency
};

// Notes by name ("A4", "C#5", "Eb3") to Hz; unknown names are a programming error in the content.
double NoteFrequency(const std::string& name);

// Adds a Schroeder reverb tail (mono in, mono or stereo out) at `mix`. With `periodic` the signal is
// treated as a loop, so the tail of the end rings into the start.
void AddReverb(Signal& signal, float mix, float roomSize, bool periodic);

// Turns a render that is `crossfade` seconds longer than the loop into a seamless loop: the extra tail
// is faded into the start, so the last sample leads smoothly into the first.
void MakeLoop(Signal& signal, double crossfadeSeconds);
// Short fades at both ends so one-shots start and end at silence.
void FadeEnds(Signal& signal, double fadeInSeconds, double fadeOutSeconds);
// Removes any constant offset (a loop must not sit off zero).
void RemoveDc(Signal& signal);
// Scales to the given peak (linear, below 1).
void Normalize(Signal& signal, float peak);
// Soft saturation that keeps small signals linear.
inline float Saturate(float x) { return std::tanh(x); }

AudioClipPtr ToClip(const std::string& name, const Signal& signal);

// Level measurements, used by the content checks and tests.
struct Levels {
  float peak = 0;         // largest |sample|
  float rms = 0;          // over the whole clip
  float seamJump = 0;     // |first − last| sample, for loops
  float typicalStep = 0;  // 99th percentile of |sample − previous|
  float firstSample = 0, lastSample = 0;
};
Levels Measure(const AudioClip& clip);

}  // namespace ridgeline::sounds
