/*
 * Synthesises the sound effects and holds the table that names every sound, its loop flag, peak
 * and maker. Most one-shots list Tones, with AddBell adding struck notes, and hand them to
 * Layered, which mixes them through RenderTones; steady noises such as the nitro compute each
 * sample directly. Loops are closed in different ways: the engine wraps its pulses round the
 * buffer, the tyre and nitro sounds render a surplus for MakeLoop, and the fuel warning ends in
 * silence. Random seeds are fixed numbers, so a recipe repeats its result.
 */
#include "content/sounds/sound_recipes.h"

#include <algorithm>

namespace ridgeline::sounds {

// Adds the tones to whatever the signal already holds. With wrap, samples past the end continue
// from the start, as a loop needs; without it they are dropped.
void RenderTones(Signal& signal, const std::vector<Tone>& tones, bool wrap, uint32_t seed) {
  const long frames = long(signal.Frames());
  uint32_t n = 0;
  for (const Tone& tone : tones) {
    // The running number gives each tone its own seed, so layered noises do not repeat one
    // another: with seed 3 the first two get 23758 and 23759.
    Oscillator osc(tone.wave, seed * 7919u + ++n);
    SweepFilter band(SweepFilter::Mode::BandPass, tone.q);
    // A Q of 0.7071 is the flattest low-pass response, with no resonant bump at the cutoff.
    SweepFilter lowpass(SweepFilter::Mode::LowPass, 0.7071);
    Oscillator vibrato(Wave::Sine);
    const long first = long(std::lround(tone.start * kSampleRate));
    // Past seven time constants (−61 dB) the rest is inaudible; the closing fade ends it there.
    const double length = std::min(tone.length, tone.attack + 7.0 * tone.decay);
    const long count = long(std::lround(length * kSampleRate));
    // Equal-power panning: pan 0 gives both sides 0.707, pan -1 gives left 1 and right 0, and the
    // squares always add up to 1. Mono signals ignore these gains.
    const float left = std::cos(0.25f * kPi * (tone.pan + 1)), right = std::sin(0.25f * kPi * (tone.pan + 1));
    // An attack shorter than one sample becomes 0, and the envelope then skips the attack branch
    // and its division.
    const long attack = long(tone.attack * kSampleRate);
    // The closing fade lasts 4 ms, or the whole tone if that is shorter.
    const long close = std::min(count, long(0.004 * kSampleRate));
    // The factor per sample that brings the level to 1/e, about 37%, after `decay` seconds.
    const double fall = std::exp(-1.0 / (tone.decay * kSampleRate));
    // The pitch glides by a constant ratio per sample, which the ear hears as even. From 110 to 45
    // Hz it passes about 70 Hz halfway, not 77.5. A freqEnd of 0 means a fixed pitch.
    const double glide =
        tone.freqEnd > 0 ? std::pow(tone.freqEnd / tone.freq, 1.0 / double(std::max(1L, count))) : 1.0;
    double f0 = tone.freq, decay = 1.0;
    for (long i = 0; i < count; ++i, f0 *= glide) {
      long at = first + i;
      if (at >= frames) {
        if (!wrap) break;
        // The remainder, not a single subtraction, also handles a tone that runs round the loop
        // more than once.
        at %= frames;
      }
      double f = f0;
      // Vibrato bends only this sample's f; applied to f0 it would pile up and pull the glide off
      // its course.
      if (tone.vibratoDepth > 0) f *= 1.0 + tone.vibratoDepth * vibrato.Next(tone.vibratoHz);
      float v;
      if (tone.wave == Wave::Noise) {
        // For noise the tone's frequency is the centre of the band-pass, so a glide sweeps the
        // colour. q matters only here, and cutoff only for the pitched waves.
        v = band.Process(osc.Next(0), f);
      } else {
        v = osc.Next(f);
        if (tone.cutoff > 0) v = lowpass.Process(v, tone.cutoff);
      }
      // The decay factor is multiplied only once the attack is over, so the fall starts from full
      // level however long the attack was.
      double env = i < attack ? double(i) / double(attack) : (decay *= fall);
      // The last sample is scaled by 1/close, so a tone cut off while still loud does not click.
      if (count - i < close) env *= double(count - i) / double(close);
      v *= tone.gain * float(env);
      if (signal.channels == 1) {
        signal.At(size_t(at)) += v;
      } else {
        signal.At(size_t(at), 0) += v * left;
        signal.At(size_t(at), 1) += v * right;
      }
    }
  }
}

// Adds one struck note as up to four partials. The ratios 2.76 and 5.4 are not whole numbers,
// which gives the metallic colour, and the higher partials die away sooner, as in a real bell.
void AddBell(std::vector<Tone>& tones, double start, double freq, double decay, float gain, float pan) {
  struct Partial {
    double ratio;
    float gain;
    double decayScale;
  } partials[] = {{1.0, 1.0f, 1.0}, {2.0, 0.35f, 0.6}, {2.76, 0.22f, 0.4}, {5.4, 0.07f, 0.25}};
  for (const Partial& p : partials) {
    // Drops partials too high to be of use: the 5.4 partial goes for notes above about 2963 Hz.
    if (freq * p.ratio > 16000) continue;
    Tone t;
    t.start = start;
    t.freq = freq * p.ratio;
    t.attack = 0.0015;
    t.decay = decay * p.decayScale;
    // Six time constants leave about 0.25% of the level, and no partial lasts longer than 3 s.
    t.length = std::min(6.0 * t.decay + 0.01, 3.0);
    t.gain = gain * p.gain;
    t.pan = pan;
    tones.push_back(t);
  }
}

namespace {

// Mixes into a mono one-shot. Tones do not wrap, so `seconds` must leave room for the last tail.
Signal Layered(double seconds, const std::vector<Tone>& tones, uint32_t seed) {
  Signal s(1, seconds);
  RenderTones(s, tones, false, seed);
  return s;
}

// Periodic input stays periodic through a filter when it is run once to fill the filter's state.
template <typename Filter>
void FilterLoop(Signal& s, Filter filter) {
  // The first pass only brings the filter to the state it has at the end of the loop; the second
  // starts from that state and writes. Writing in both would filter the sound twice.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < s.Frames(); ++i) {
      float y = filter.Process(s.At(i));
      if (pass == 1) s.At(i) = y;
    }
}

// Combustion pulses at 160 a second (a four-cylinder near 4800 rpm at pitch 1, ~1200 rpm at the idle
// pitch 0.25). Each pulse rings a low body resonance and a higher exhaust rasp; uneven cylinders and
// small random differences per pulse make it lope like an engine instead of buzzing like a tone.
Signal Engine() {
  constexpr int kPulses = 160;
  Signal s(1, 1.0);
  const size_t frames = s.Frames();
  Noise rng(41);
  const float cylinder[4] = {1.0f, 0.74f, 0.9f, 0.68f};
  // The spacing in samples may be fractional. 160 pulses are 40 full rounds of the four cylinders,
  // so the firing pattern also meets itself at the seam.
  const double period = double(frames) / kPulses;
  std::vector<float> noise(900);
  for (int k = 0; k < kPulses; ++k) {
    double start = k * period + 0.015 * period * rng.Next();
    float amp = cylinder[k % 4] * (1.0f + 0.1f * rng.Next());
    double body = 190.0 * (1.0 + 0.03 * rng.Next());
    for (float& v : noise) v = rng.Next();
    for (size_t n = 0; n < noise.size(); ++n) {
      double t = double(n) / kSampleRate;
      // Body, rasp and noise fade with their own time constants. The sines start at zero by
      // themselves; the noise needs the 0.4 ms ramp to avoid a click on each pulse.
      double v = std::exp(-t / 0.0045) * std::sin(kTwoPi * body * t) +
                 0.4 * std::exp(-t / 0.0022) * std::sin(kTwoPi * 1150.0 * t) +
                 0.3 * std::exp(-t / 0.0035) * noise[n] * std::min(1.0, t / 0.0004);
      // The tail of the last pulses lands at the start of the buffer, which makes the signal
      // periodic before it is filtered.
      size_t at = (size_t(start) + n) % frames;
      s.At(at) += float(amp * v);
    }
  }
  FilterLoop(s, Biquad::LowPass(3200));
  // Saturation treats each sample on its own, so unlike the filters it needs no warm-up pass to
  // keep the loop intact.
  for (float& v : s.data) v = Saturate(1.6f * v);
  FilterLoop(s, Biquad::HighPass(30));
  RemoveDc(s);
  return s;
}

// Rubber squeal: a wavering tone with overtones over a band of road noise.
Signal TyreScreech() {
  constexpr double kLoop = 1.2, kFade = 0.2;
  // Rendered 0.2 s longer than the loop, the surplus that MakeLoop gets for joining end and start.
  Signal s(1, kLoop + kFade);
  Noise rng(5);
  Oscillator wobble1(Wave::Sine), wobble2(Wave::Sine), tremolo(Wave::Sine);
  double phase = 0;
  SweepFilter hiss(SweepFilter::Mode::BandPass, 1.4), roar(SweepFilter::Mode::BandPass, 0.8);
  for (size_t i = 0; i < s.Frames(); ++i) {
    double f = 1250.0 * (1.0 + 0.025 * wobble1.Next(5.3) + 0.012 * wobble2.Next(13.1));
    // Phase is summed step by step because the frequency keeps changing; computing it from time
    // times frequency would make it jump. The overtones use multiples of the same phase and stay
    // locked to the tone.
    phase += f / kSampleRate;
    double p = kTwoPi * phase;
    float squeal = float(std::sin(p) + 0.3 * std::sin(2 * p) + 0.12 * std::sin(3 * p));
    float am = 0.75f + 0.25f * tremolo.Next(7.7);
    float n = rng.Next();
    s.At(i) = 0.55f * squeal * am + 0.45f * hiss.Process(n, 2800) + 0.3f * roar.Process(n, 900);
  }
  MakeLoop(s, kFade);
  RemoveDc(s);
  return s;
}

// Sliding on gravel: a dense crackle of small stones over a low scrape.
Signal TyreScreechDirt() {
  constexpr double kLoop = 1.2, kFade = 0.2;
  Signal s(1, kLoop + kFade);
  Noise rng(18);
  SweepFilter grit(SweepFilter::Mode::BandPass, 1.1), scrape(SweepFilter::Mode::BandPass, 0.7);
  float crackle = 0;
  for (size_t i = 0; i < s.Frames(); ++i) {
    float n = rng.Next();
    // With a chance of 0.004 per sample, a stone comes every 250 samples on average. It sets the
    // level instead of adding to it, so close stones do not build up.
    if (rng.Uniform() < 0.004f) crackle = 0.6f + 0.4f * rng.Uniform();  // a stone
    // The crackle halves in about 99 samples.
    crackle *= 0.993f;
    // The scrape draws its own noise, so it does not follow the grit.
    s.At(i) = crackle * grit.Process(n, 1600) + 0.35f * scrape.Process(rng.Next(), 420);
  }
  MakeLoop(s, kFade);
  RemoveDc(s);
  return s;
}

// Sliding in sand: a soft, dull hiss.
Signal TyreScreechSand() {
  constexpr double kLoop = 1.2, kFade = 0.2;
  Signal s(1, kLoop + kFade);
  Noise rng(19);
  Oscillator swell(Wave::Sine);
  SweepFilter band(SweepFilter::Mode::BandPass, 0.6);
  for (size_t i = 0; i < s.Frames(); ++i)
    s.At(i) = (0.8f + 0.2f * swell.Next(3.1)) * band.Process(rng.Next(), 700);
  MakeLoop(s, kFade);
  RemoveDc(s);
  return s;
}

// Two bells 70 ms apart, the second higher, louder and longer, so the ear takes it as the goal of
// the first.
Signal Coin() {
  std::vector<Tone> t;
  AddBell(t, 0.0, NoteFrequency("B5"), 0.09, 0.7f);
  AddBell(t, 0.07, NoteFrequency("E6"), 0.2, 1.0f);
  return Layered(0.9, t, 3);
}

Signal FuelCollect() {
  std::vector<Tone> t;
  // Each row is start time, first and last frequency. Every bubble rises, and each begins higher
  // than the one before; a fainter copy an octave up brightens it.
  const double bubbles[][3] = {{0.0, 180, 420}, {0.12, 205, 470}, {0.24, 235, 540}};
  for (auto& b : bubbles) {
    t.push_back({Wave::Sine, b[0], 0.1, b[1], b[2], 0.004, 0.045, 1.0f});
    t.push_back({Wave::Sine, b[0], 0.08, 2 * b[1], 2 * b[2], 0.004, 0.025, 0.2f});
  }
  t.push_back({Wave::Noise, 0.0, 0.45, 650, 380, 0.02, 0.12, 0.5f, 2.5});
  // The bell waits until the last bubble has ended at 0.34 s.
  AddBell(t, 0.36, NoteFrequency("A5"), 0.14, 0.35f);
  return Layered(1.3, t, 4);
}

Signal ItemCollect() {
  std::vector<Tone> t;
  t.push_back({Wave::Sine, 0.0, 0.07, 300, 1400, 0.001, 0.03, 1.0f});
  t.push_back({Wave::Noise, 0.0, 0.02, 3000, 0, 0.0005, 0.004, 0.5f, 1.0});
  AddBell(t, 0.05, NoteFrequency("B6"), 0.07, 0.3f);
  AddBell(t, 0.09, NoteFrequency("E7"), 0.09, 0.25f);
  return Layered(0.7, t, 5);
}

// A roaring gas jet: wide noise whose colour drifts, over a rumble.
Signal Nitro() {
  constexpr double kLoop = 2.0, kFade = 0.3;
  Signal s(1, kLoop + kFade);
  Noise rng(6);
  Oscillator drift(Wave::Sine), flutter(Wave::Sine);
  SweepFilter band(SweepFilter::Mode::BandPass, 0.7);
  Biquad rumble = Biquad::LowPass(180), hiss = Biquad::HighPass(4000);
  for (size_t i = 0; i < s.Frames(); ++i) {
    float n = rng.Next();
    // The centre drifts between 630 and 1170 Hz, slowly enough to be heard as a change of colour,
    // not a wobble.
    double centre = 900.0 * (1.0 + 0.3 * drift.Next(0.9));
    float am = 0.85f + 0.15f * flutter.Next(23.0);
    s.At(i) = am * (0.8f * band.Process(n, centre) + 1.6f * rumble.Process(n) + 0.12f * hiss.Process(n));
  }
  Biquad soften = Biquad::LowPass(5000);
  // Softens the harmonics that saturation adds. This must come before MakeLoop: the filter starts
  // from an empty state, and afterwards that would mark the seam.
  for (float& v : s.data) v = soften.Process(Saturate(1.5f * v));
  MakeLoop(s, kFade);
  RemoveDc(s);
  return s;
}

// A low thump falling from 110 to 45 Hz, under a noise band that climbs from 500 to 2600 Hz as the
// shot flies off.
Signal Shoot() {
  std::vector<Tone> t;
  t.push_back({Wave::Sine, 0.0, 0.3, 110, 45, 0.002, 0.08, 0.9f});
  t.push_back({Wave::Noise, 0.0, 1.2, 500, 2600, 0.02, 0.3, 1.2f, 0.9});
  t.push_back({Wave::Noise, 0.0, 0.9, 5000, 0, 0.01, 0.18, 0.35f, 0.7});
  Signal s = Layered(1.3, t, 7);
  FadeEnds(s, 0.0, 0.15);
  return s;
}

// Dropped bomb: a short falling whistle, then the blast.
Signal Bomb() {
  std::vector<Tone> t;
  // The decay of 1 s outlasts the whistle, so it is still loud when the blast takes over at 0.55
  // s.
  t.push_back({Wave::Sine, 0.0, 0.55, 1700, 650, 0.05, 1.0, 0.3f});
  t.push_back({Wave::Sine, 0.55, 1.3, 75, 32, 0.003, 0.35, 1.0f});
  t.push_back({Wave::Noise, 0.55, 1.4, 220, 90, 0.003, 0.4, 1.6f, 0.6});
  t.push_back({Wave::Noise, 0.56, 0.7, 1800, 900, 0.005, 0.12, 0.45f, 0.8});
  Signal s = Layered(2.1, t, 8);
  // Saturation acts on the mix, so the layers squash one another into one blast; the fade follows
  // so the end still reaches silence.
  for (float& v : s.data) v = Saturate(1.4f * v);
  FadeEnds(s, 0.0, 0.2);
  return s;
}

Signal Stunt() {
  std::vector<Tone> t;
  const char* notes[] = {"C6", "E6", "G6", "C7"};
  for (int i = 0; i < 4; ++i) {
    double f = NoteFrequency(notes[i]);
    t.push_back({Wave::Square, 0.06 * i, 0.45, f, 0, 0.004, 0.15, 0.3f, 1, 4000});
    t.push_back({Wave::Sine, 0.06 * i, 0.45, f / 2, 0, 0.004, 0.15, 0.4f});
  }
  // Starts with the fourth note, at 3 × 0.06 s, and lets the run end in a ring.
  AddBell(t, 0.18, NoteFrequency("C7"), 0.3, 0.5f);
  t.push_back({Wave::Noise, 0.18, 0.5, 8000, 0, 0.01, 0.12, 0.15f, 0.6});
  return Layered(1.4, t, 9);
}

Signal CoinsCounter() {
  std::vector<Tone> t;
  // Fourteen ticks, each 40 Hz higher than the last, from 2200 to 2720 Hz. The last starts at 0.91
  // s and ends well inside the 1.05 s buffer.
  for (int i = 0; i < 14; ++i) {
    double start = 0.07 * i;
    t.push_back({Wave::Sine, start, 0.03, 2200.0 + 40.0 * i, 0, 0.0005, 0.006, 0.8f});
    t.push_back({Wave::Noise, start, 0.012, 4000, 0, 0.0003, 0.002, 0.3f, 2.0});
  }
  return Layered(1.05, t, 10);
}

// Two quick clicks 70 ms apart, then two rising bells whose longer decays carry the rest of the
// sound.
Signal Purchase() {
  std::vector<Tone> t;
  t.push_back({Wave::Noise, 0.0, 0.08, 6000, 0, 0.001, 0.02, 0.6f, 1.5});
  t.push_back({Wave::Noise, 0.07, 0.08, 6500, 0, 0.001, 0.02, 0.5f, 1.5});
  t.push_back({Wave::Sine, 0.0, 0.1, 300, 200, 0.001, 0.03, 0.3f});
  AddBell(t, 0.06, NoteFrequency("G6"), 0.25, 0.8f);
  AddBell(t, 0.12, NoteFrequency("C7"), 0.4, 1.0f);
  return Layered(1.6, t, 11);
}

Signal Button() {
  std::vector<Tone> t;
  t.push_back({Wave::Sine, 0.0, 0.035, 1800, 1200, 0.0005, 0.006, 1.0f});
  t.push_back({Wave::Noise, 0.0, 0.012, 3500, 0, 0.0003, 0.002, 0.5f, 1.0});
  t.push_back({Wave::Sine, 0.0, 0.045, 600, 0, 0.0005, 0.01, 0.3f});
  return Layered(0.08, t, 12);
}

// Lead-in roll (skipped when played from 0.4 s), two stabs, then the held chord.
Signal Fanfare() {
  std::vector<Tone> t;
  for (int i = 0; i < 12; ++i)
    t.push_back({Wave::Noise, 0.033 * i, 0.06, 2500, 0, 0.001, 0.02, 0.15f + 0.03f * i, 0.7});
  // Each note is two saws 0.3% either side of the pitch; at 500 Hz they beat about three times a
  // second, which thickens the tone.
  auto brass = [&](const char* note, double start, double length, double decay, float gain, double vibrato) {
    double f = NoteFrequency(note);
    for (double detune : {0.997, 1.003})
      t.push_back({Wave::Saw, start, length, f * detune, 0, 0.02, decay, gain, 1, 2600, 5.5, vibrato});
  };
  for (double start : {0.4, 0.62})
    for (const char* n : {"G4", "C5", "E5"}) brass(n, start, 0.18, 0.12, 0.25f, 0.0);
  for (const char* n : {"C5", "E5", "G5", "C6"}) brass(n, 0.84, 1.7, 0.8, 0.25f, 0.006);
  t.push_back({Wave::Noise, 0.84, 1.6, 7000, 0, 0.002, 0.45, 0.35f, 0.5});
  t.push_back({Wave::Sine, 0.84, 0.9, 98, 90, 0.002, 0.25, 0.7f});
  Signal s = Layered(2.7, t, 13);
  // The reverb rings on to the end of the buffer, so the fade has to come after it.
  AddReverb(s, 0.25f, 0.5f, false);
  FadeEnds(s, 0.0, 0.1);
  return s;
}

Signal Tick() {
  std::vector<Tone> t;
  t.push_back({Wave::Noise, 0.0, 0.03, 2400, 0, 0.0003, 0.005, 0.9f, 3.0});
  t.push_back({Wave::Sine, 0.0, 0.035, 950, 0, 0.0003, 0.006, 0.6f});
  return Layered(0.05, t, 14);
}

Signal RewardProgress() {
  std::vector<Tone> t;
  // Three sines at one, three and two times the base pitch climb two octaves together in a second.
  // The slow decay leaves over half the level at the top.
  t.push_back({Wave::Sine, 0.0, 1.0, 350, 1400, 0.05, 2.0, 0.5f, 1, 0, 9.0, 0.01});
  t.push_back({Wave::Sine, 0.0, 1.0, 1050, 4200, 0.05, 2.0, 0.08f, 1, 0, 9.0, 0.01});
  t.push_back({Wave::Sine, 0.0, 1.0, 700, 2800, 0.05, 2.0, 0.15f});
  const char* sparkles[] = {"E6", "G6", "B6", "E7"};
  for (int i = 0; i < 4; ++i) AddBell(t, 0.2 * (i + 1), NoteFrequency(sparkles[i]), 0.06, 0.2f);
  Signal s = Layered(1.3, t, 15);
  FadeEnds(s, 0.0, 0.25);
  return s;
}

// Air past the camera: a noise band that swells and rises, then falls away.
Signal CameraSwoosh() {
  constexpr double kLength = 0.9;
  Signal s(1, kLength);
  Noise rng(16);
  SweepFilter a(SweepFilter::Mode::BandPass, 1.2), b(SweepFilter::Mode::BandPass, 1.5);
  for (size_t i = 0; i < s.Frames(); ++i) {
    double x = double(i) / double(s.Frames());
    double shape = std::sin(kPi * x);
    // The band climbs from 300 Hz to 2600 Hz at the middle and back. The same curve drives the
    // loudness from zero, so no separate fade-in is needed.
    double centre = 300 + 2300 * shape * shape;
    float n = rng.Next();
    s.At(i) = float(std::pow(shape, 1.5)) * (a.Process(n, centre) + 0.5f * b.Process(n, centre * 1.6));
  }
  return s;
}

// Two short beeps a second; the rest of the loop is silence, so the seam is silent too.
Signal FuelIndicator() {
  std::vector<Tone> t;
  for (double start : {0.0, 0.22}) {
    t.push_back({Wave::Square, start, 0.12, 880, 0, 0.004, 0.5, 0.5f, 1, 2500});
    t.push_back({Wave::Sine, start, 0.12, 1760, 0, 0.004, 0.5, 0.15f});
  }
  // The second beep ends at 0.34 s, so nothing reaches the end of the second and no wrapping is
  // needed.
  return Layered(1.0, t, 17);
}

}  // namespace

// Built once on the first call and never changed, so references to its entries stay valid, which
// the background rendering relies on. Table order is the order of SoundNames, and a name also
// serves as the file name. The peaks, 0.5 to 0.85, lie inside the range CheckLevels accepts.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> kRecipes = {
      {"engine", true, 0.7f, Engine},
      {"tyreScreech", true, 0.6f, TyreScreech},
      {"tyreScreechDirt", true, 0.6f, TyreScreechDirt},
      {"tyreScreechSand", true, 0.5f, TyreScreechSand},
      {"coin", false, 0.7f, Coin},
      {"fuelCollect", false, 0.7f, FuelCollect},
      {"itemCollect", false, 0.6f, ItemCollect},
      {"nitro", true, 0.6f, Nitro},
      {"shoot", false, 0.75f, Shoot},
      {"bomb", false, 0.85f, Bomb},
      {"stunt", false, 0.65f, Stunt},
      {"coinsCounter", false, 0.5f, CoinsCounter},
      {"purchase", false, 0.7f, Purchase},
      {"button", false, 0.5f, Button},
      {"fanfare", false, 0.75f, Fanfare},
      {"tick", false, 0.5f, Tick},
      {"rewardProgress", false, 0.55f, RewardProgress},
      {"cameraSwoosh", false, 0.6f, CameraSwoosh},
      {"fuelIndicator", true, 0.5f, FuelIndicator},
      {"menuMusic", true, 0.6f, MenuMusic},
      {"pauseMusic", true, 0.55f, PauseMusic},
  };
  return kRecipes;
}

}  // namespace ridgeline::sounds
