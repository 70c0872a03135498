/*
 * Renders sound as float signals and turns them into 16-bit clips. Oscillators, noise and filters
 * work a sample at a time and carry state between calls, so each voice needs its own instance. The
 * finishing steps rework a whole Signal in place, and their order matters: RemoveDc moves the peak
 * and the ends, so it belongs before FadeEnds and Normalize, and ToClip comes last because it
 * clips and rounds. Measure reads the finished clip back to report its levels and how well its
 * ends meet.
 */
#include "content/sounds/synth.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/base/log.h"

namespace ridgeline::sounds {
namespace {

// Correction that rounds off a waveform's jump over the sample on either side of it, which reduces
// aliasing. `t` is the phase in 0..1 and `dt` the phase step per sample; dt must stay below 0.5 or
// the two windows overlap. With dt = 0.01, t = 0.005 gives −0.25, t = 0.995 gives 0.25, and t =
// 0.5 gives 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

// Returns the value at the current phase, then steps the phase for the next call, so a changing
// frequency bends the pitch without a click. Noise ignores the frequency.
float Oscillator::Next(double frequency) {
  double dt = frequency / kSampleRate;
  double t = phase_;
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  switch (wave_) {
    case Wave::Sine:
      return float(std::sin(kTwoPi * t));
    case Wave::Triangle: {
      // The integral of a band-limited square, so a gliding triangle does not alias.
      double sq = t < 0.5 ? 1.0 : -1.0;
      // The square rises at phase 0 and falls at 0.5. PolyBlep only knows a jump at the wrap, so
      // the falling edge is corrected with the phase shifted by half a cycle.
      sq += PolyBlep(t, dt);
      double t2 = t + 0.5;
      sq -= PolyBlep(t2 - std::floor(t2), dt);
      // Weighting by dt keeps the level the same at every pitch, and the (1 − dt) leak lets any
      // starting offset die away. The integral swings to about ±0.245, hence the factor 4 below.
      integral_ = dt * sq + (1.0 - dt) * integral_;
      return float(4.0 * integral_);
    }
    case Wave::Saw:
      return float(2.0 * t - 1.0 - PolyBlep(t, dt));
    case Wave::Square: {
      double v = t < 0.5 ? 1.0 : -1.0;
      v += PolyBlep(t, dt);
      double t2 = t + 0.5;
      v -= PolyBlep(t2 - std::floor(t2), dt);
      return float(v);
    }
    case Wave::Noise:
      return noise_.Next();
  }
  return 0.0f;
}

// Coefficients are divided by a0 here so that Process needs no division. Gain is 1 at 0 Hz. `f`
// must lie between 0 and half the sample rate, and `q` above 0; the same holds for the two filters
// below.
Biquad Biquad::LowPass(double f, double q) {
  double w = kTwoPi * f / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad b;
  double a0 = 1 + alpha;
  b.b0_ = (1 - c) / 2 / a0;
  b.b1_ = (1 - c) / a0;
  b.b2_ = (1 - c) / 2 / a0;
  b.a1_ = -2 * c / a0;
  b.a2_ = (1 - alpha) / a0;
  return b;
}

// The b coefficients sum to zero, so a constant offset is removed entirely once the filter
// settles.
Biquad Biquad::HighPass(double f, double q) {
  double w = kTwoPi * f / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad b;
  double a0 = 1 + alpha;
  b.b0_ = (1 + c) / 2 / a0;
  b.b1_ = -(1 + c) / a0;
  b.b2_ = (1 + c) / 2 / a0;
  b.a1_ = -2 * c / a0;
  b.a2_ = (1 - alpha) / a0;
  return b;
}

// Gain is 1 at the centre whatever `q` is; a higher `q` narrows the band without making the centre
// louder.
Biquad Biquad::BandPass(double f, double q) {
  double w = kTwoPi * f / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad b;
  double a0 = 1 + alpha;
  b.b0_ = alpha / a0;
  b.b1_ = 0;
  b.b2_ = -alpha / a0;
  b.a1_ = -2 * c / a0;
  b.a2_ = (1 - alpha) / a0;
  return b;
}

float SweepFilter::Process(float x, double frequency) {
  // Topology-preserving state-variable filter (stable under fast cutoff changes).
  if (frequency != frequency_) {
    // The tangent is costly, so coefficients are recomputed only when the frequency changes. The
    // clamp to 10..19845 Hz keeps tan() away from its pole at half the sample rate.
    frequency_ = frequency;
    double g = std::tan(kTwoPi * 0.5 * std::clamp(frequency, 10.0, 0.45 * kSampleRate) / kSampleRate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const double a1 = a1_, a2 = a2_, a3 = a3_;
  double v3 = x - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // ic1_ and ic2_ are the filter's memory. They survive a coefficient change, which is what keeps
  // a sweep continuous.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  switch (mode_) {
    case Mode::LowPass:
      return float(v2);
    case Mode::BandPass:
      return float(v1 * k_);  // unity gain at the centre
    case Mode::HighPass:
      return float(x - k_ * v1 - v2);
  }
  return 0.0f;
}

// Counts semitones from C, converts to a MIDI number and measures from A4 = 69 = 440 Hz. "C#5" is
// semitone 1, so 12 * 6 + 1 = 73, four above A4: about 554.4 Hz. A bad name is logged and yields
// 440 Hz.
double NoteFrequency(const std::string& name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
    log::Error("sounds: bad note name \"", name, "\"");
    return 440.0;
  }
  int semitone = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    semitone++, i++;
  else if (name[i] == 'b')
    semitone--, i++;
  int octave = std::atoi(name.c_str() + i);
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// Feedback comb with a damping low-pass in the loop (Freeverb style).
struct Comb {
  std::vector<float> buffer;
  size_t at = 0;
  float store = 0;
  // Returns what went in buffer.size() samples ago and feeds a dulled copy back. A higher `damp`
  // makes the treble die sooner; `feedback` must stay below 1 for the echo to decay.
  float Process(float x, float feedback, float damp) {
    float y = buffer[at];
    store = y * (1 - damp) + store * damp;
    buffer[at] = x + store * feedback;
    if (++at == buffer.size()) at = 0;
    return y;
  }
};

// Smears the combs' separate echoes into a denser tail; half of each delayed sample is fed back.
struct Allpass {
  std::vector<float> buffer;
  size_t at = 0;
  float Process(float x) {
    float b = buffer[at];
    float y = -x + b;
    buffer[at] = x + b * 0.5f;
    if (++at == buffer.size()) at = 0;
    return y;
  }
};

}  // namespace

void AddReverb(Signal& signal, float mix, float roomSize, bool periodic) {
  // Delays in samples, about 25 to 37 ms for the combs. They differ so that the echoes do not pile
  // up at one pitch.
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllpasses[] = {556, 441, 341, 225};
  const int outChannels = signal.channels;
  const size_t frames = signal.Frames();
  for (int ch = 0; ch < outChannels; ++ch) {
    const int spread = ch * 23;  // the right channel's delays differ a little: width
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;
    for (int d : kCombs) combs.push_back({std::vector<float>(size_t(d + spread), 0.0f)});
    for (int d : kAllpasses) allpasses.push_back({std::vector<float>(size_t(d + spread), 0.0f)});
    // A roomSize of 0..1 gives a feedback of 0.7..0.98, for instance 0.84 at 0.5. At about 1.07 it
    // would reach 1 and the tail would no longer fade.
    float feedback = 0.7f + 0.28f * roomSize, damp = 0.3f;
    // Kept apart from the signal so that both passes over a loop read the same input.
    std::vector<float> wet(frames, 0.0f);
    // A loop is run twice: the first pass fills the tails, the second is kept.
    int passes = periodic ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t i = 0; i < frames; ++i) {
        float in = 0;
        for (int c = 0; c < signal.channels; ++c) in += signal.At(i, c);
        in *= 0.015f / float(signal.channels);
        float out = 0;
        for (auto& comb : combs) out += comb.Process(in, feedback, damp);
        for (auto& ap : allpasses) out = ap.Process(out);
        wet[i] = out;
      }
    }
    // The signal is not lengthened, so a one-shot must already have room at its end for the tail.
    for (size_t i = 0; i < frames; ++i) signal.At(i, ch) += mix * wet[i];
  }
}

void MakeLoop(Signal& signal, double crossfadeSeconds) {
  size_t fade = size_t(crossfadeSeconds * kSampleRate);
  size_t frames = signal.Frames();
  // With no fade, or one that takes half the render or more, the signal stays as it is. Past this
  // check loop > fade, so the tail being read is never overwritten.
  if (fade == 0 || fade * 2 >= frames) return;
  size_t loop = frames - fade;
  // At i = 0 the start is silent and the tail full, so frame 0 becomes frame `loop`, the one that
  // followed the last frame kept. A 2.5 s render with a 0.5 s crossfade becomes a 2 s loop.
  for (size_t i = 0; i < fade; ++i) {
    // Equal-power: the two parts are unrelated noise or tones, so their powers add.
    double w = double(i) / double(fade);
    float in = float(std::sin(0.5 * kPi * w)), out = float(std::cos(0.5 * kPi * w));
    for (int c = 0; c < signal.channels; ++c)
      signal.At(i, c) = signal.At(i, c) * in + signal.At(loop + i, c) * out;
  }
  signal.data.resize(loop * size_t(signal.channels));
}

// Linear fades that bring the very first and last frames to exactly 0. Fades longer than the
// signal are cut to its length; where the two overlap, their gains multiply.
void FadeEnds(Signal& signal, double fadeInSeconds, double fadeOutSeconds) {
  size_t frames = signal.Frames();
  size_t in = std::min(frames, size_t(fadeInSeconds * kSampleRate));
  size_t out = std::min(frames, size_t(fadeOutSeconds * kSampleRate));
  for (size_t i = 0; i < in; ++i)
    for (int c = 0; c < signal.channels; ++c) signal.At(i, c) *= float(i) / float(in);
  for (size_t i = 0; i < out; ++i)
    for (int c = 0; c < signal.channels; ++c) signal.At(frames - 1 - i, c) *= float(i) / float(out);
}

// Each channel loses its own mean. The sum is a double so that long signals do not lose precision.
void RemoveDc(Signal& signal) {
  for (int c = 0; c < signal.channels; ++c) {
    double sum = 0;
    for (size_t i = 0; i < signal.Frames(); ++i) sum += signal.At(i, c);
    float mean = float(sum / double(std::max<size_t>(1, signal.Frames())));
    for (size_t i = 0; i < signal.Frames(); ++i) signal.At(i, c) -= mean;
  }
}

void Normalize(Signal& signal, float peak) {
  float max = 0;
  for (float v : signal.data) max = std::max(max, std::fabs(v));
  // Silence has no peak to scale, and dividing by it would fail. Otherwise one factor serves all
  // channels, which keeps the stereo balance.
  if (max <= 0) return;
  float k = peak / max;
  for (float& v : signal.data) v *= k;
}

// Samples beyond ±1 are clipped, since they would not fit in 16 bits.
AudioClipPtr ToClip(const std::string& name, const Signal& signal) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kSampleRate;
  clip->channels = signal.channels;
  clip->samples.resize(signal.data.size());
  for (size_t i = 0; i < signal.data.size(); ++i)
    clip->samples[i] = int16_t(std::lround(std::clamp(signal.data[i], -1.0f, 1.0f) * 32767.0f));
  return clip;
}

Levels Measure(const AudioClip& clip) {
  Levels l;
  size_t frames = clip.FrameCount();
  if (frames == 0) return l;
  double sum = 0;
  std::vector<float> steps;
  steps.reserve(clip.samples.size());
  for (int c = 0; c < clip.channels; ++c) {
    float prev = 0;
    for (size_t i = 0; i < frames; ++i) {
      float v = clip.samples[i * size_t(clip.channels) + size_t(c)] / 32768.0f;
      l.peak = std::max(l.peak, std::fabs(v));
      sum += double(v) * v;
      // The first frame has no predecessor, so it adds no step. Steps from all channels share one
      // list.
      if (i > 0) steps.push_back(std::fabs(v - prev));
      prev = v;
    }
    float first = clip.samples[size_t(c)] / 32768.0f;
    float last = clip.samples[(frames - 1) * size_t(clip.channels) + size_t(c)] / 32768.0f;
    l.seamJump = std::max(l.seamJump, std::fabs(first - last));
    l.firstSample = std::max(l.firstSample, std::fabs(first));
    l.lastSample = std::max(l.lastSample, std::fabs(last));
  }
  l.rms = float(std::sqrt(sum / double(clip.samples.size())));
  if (!steps.empty()) {
    // nth_element places just this one value correctly, which is cheaper than a full sort. For 200
    // steps it is index 198. A seamJump well above typicalStep suggests an audible click.
    auto p99 = steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), p99, steps.end());
    l.typicalStep = *p99;
  }
  return l;
}

}  // namespace ridgeline::sounds
