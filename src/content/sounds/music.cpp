// The two music loops, written as data: tempo, chords per bar, a bass line taken from the chords, an
// arpeggio, a melody and soft drums. Notes are rendered circularly (a tail past the end rings into the
// start) and the reverb is run as a loop, so the pieces repeat without a seam.

#include <sstream>

#include "content/sounds/sound_recipes.h"

namespace ridgeline::sounds {
namespace {

struct Song {
  double bpm;
  std::vector<std::string> chords;  // one per bar, four beats each; the first note is the bass root
  std::string melody;               // "E5:1 G5:0.5 -:2" (note or rest, length in beats), from bar 0
  Wave melodyWave;
  float padLevel, bassLevel, arpLevel, melodyLevel, drumLevel;
  double padCutoff;
  bool arpUp;  // arpeggio up the chord in eighths, or a gentle broken chord in quarters
  float reverbMix;
};

std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

double Octave(const std::string& note, int shift) { return NoteFrequency(note) * std::pow(2.0, shift); }

Signal Render(const Song& song, uint32_t seed) {
  const double beat = 60.0 / song.bpm;
  const double bar = 4 * beat;
  const double length = bar * double(song.chords.size());
  Signal s(2, length);
  std::vector<Tone> t;
  Noise humanize(seed);

  for (size_t b = 0; b < song.chords.size(); ++b) {
    const double at = bar * double(b);
    std::vector<std::string> notes = Split(song.chords[b]);
    // Pad: two detuned saws per chord note, slow swell, held a little past the bar for a legato change.
    for (size_t n = 0; n < notes.size(); ++n) {
      double f = NoteFrequency(notes[n]);
      float pan = notes.size() > 1 ? -0.6f + 1.2f * float(n) / float(notes.size() - 1) : 0.0f;
      for (double detune : {0.996, 1.004})
        t.push_back({Wave::Saw, at, bar + 0.4, f * detune, 0, 0.35, 6.0, song.padLevel, 1, song.padCutoff, 0,
                     0, detune < 1 ? pan : -pan});
    }
    // Bass: the root, on beats 1 and 3 and a pickup before the next bar.
    double root = NoteFrequency(notes[0]);
    for (double beatAt : {0.0, 2.0, 3.5}) {
      float g = beatAt == 3.5 ? 0.6f : 1.0f;
      t.push_back({Wave::Triangle, at + beatAt * beat, beat * 1.4, root, 0, 0.005, 0.35, song.bassLevel * g});
      t.push_back(
          {Wave::Sine, at + beatAt * beat, beat * 1.4, root, 0, 0.005, 0.5, song.bassLevel * 0.8f * g});
    }
    // Arpeggio an octave up, a plucked bell-like tone.
    int steps = song.arpUp ? 8 : 4;
    double stepLength = bar / steps;
    for (int k = 0; k < steps; ++k) {
      size_t idx = song.arpUp ? size_t(k) % notes.size() : (size_t(k) * 2 + 1) % notes.size();
      double f = Octave(notes[idx], 1);
      double start = at + k * stepLength + 0.004 * humanize.Uniform();
      float g = song.arpLevel * (0.85f + 0.15f * humanize.Uniform());
      float pan = song.arpUp ? 0.35f : (k % 2 ? 0.3f : -0.3f);
      t.push_back({Wave::Sine, start, 0.9, f, 0, 0.003, 0.22, g, 1, 0, 0, 0, pan});
      t.push_back({Wave::Sine, start, 0.3, 2 * f, 0, 0.002, 0.06, g * 0.35f, 1, 0, 0, 0, pan});
    }
    // Drums: a soft kick on 1 and 3, a brush on 2 and 4, closed hats on the eighths.
    if (song.drumLevel > 0) {
      for (double k : {0.0, 2.0})
        t.push_back({Wave::Sine, at + k * beat, 0.3, 120, 45, 0.002, 0.09, song.drumLevel});
      for (double k : {1.0, 3.0})
        t.push_back({Wave::Noise, at + k * beat, 0.2, 1800, 0, 0.002, 0.05, song.drumLevel * 0.9f, 0.8});
      for (int k = 0; k < 8; ++k)
        t.push_back({Wave::Noise, at + k * beat / 2, 0.05, 8000, 0, 0.001, 0.012,
                     song.drumLevel * (k % 2 ? 0.25f : 0.4f), 1.0, 0, 0, 0, 0.2f});
    }
  }

  // Melody.
  double at = 0;
  for (const std::string& word : Split(song.melody)) {
    size_t colon = word.find(':');
    double beats = std::stod(word.substr(colon + 1));
    std::string note = word.substr(0, colon);
    if (note != "-") {
      double f = NoteFrequency(note);
      double len = beats * beat;
      t.push_back({song.melodyWave, at, len + 0.15, f, 0, 0.012, std::max(0.25, len * 0.9), song.melodyLevel,
                   1, 2200, 5.0, 0.004, -0.1f});
      t.push_back({Wave::Sine, at, len + 0.15, f, 0, 0.012, std::max(0.25, len * 0.9),
                   song.melodyLevel * 0.6f, 1, 0, 5.0, 0.004, -0.1f});
    }
    at += beats * beat;
  }

  RenderTones(s, t, true, seed);
  AddReverb(s, song.reverbMix, 0.75f, true);
  RemoveDc(s);
  return s;
}

}  // namespace

Signal MenuMusic() {
  // C major, 100 bpm, 16 bars (38.4 s): four bars of accompaniment, then the tune over twelve.
  Song song{
      .bpm = 100.0,
      .chords = {"C3 E4 G4 C5", "G2 D4 G4 B4", "A2 C4 E4 A4", "F2 C4 F4 A4", "C3 E4 G4 C5", "G2 D4 G4 B4",
                 "F2 C4 F4 A4", "G2 D4 G4 B4", "A2 C4 E4 A4", "F2 C4 F4 A4", "C3 E4 G4 C5", "G2 D4 G4 B4",
                 "F2 C4 F4 A4", "G2 D4 G4 B4", "C3 E4 G4 C5", "G2 D4 F4 B4"},
      .melody =
          "-:16 "
          "E5:1 G5:1 C6:1.5 B5:0.5  D6:2 B5:1 G5:1  A5:1.5 G5:0.5 F5:1 A5:1  G5:3 -:1 "
          "C6:1 B5:1 A5:1 E5:1  F5:1.5 A5:0.5 C6:2  G5:1 E5:1 C5:1 E5:1  D5:3 -:1 "
          "A5:1 C6:1 F6:1.5 E6:0.5  D6:1 B5:1 G5:1 D6:1  E6:2 C6:1 G5:1  D5:1 E5:1 F5:1 B4:1",
      .melodyWave = Wave::Triangle,
      .padLevel = 0.05f,
      .bassLevel = 0.28f,
      .arpLevel = 0.12f,
      .melodyLevel = 0.2f,
      .drumLevel = 0.22f,
      .padCutoff = 1400.0,
      .arpUp = true,
      .reverbMix = 0.35f,
  };
  return Render(song, 21);
}

Signal PauseMusic() {
  // Slow and quiet, 72 bpm, eight bars of seventh chords (26.7 s), a sparse tune, no drums.
  Song song{
      .bpm = 72.0,
      .chords = {"F2 A3 C4 E4", "E2 G3 B3 D4", "D2 F3 A3 C4", "C2 E3 G3 B3", "F2 A3 C4 E4", "E2 G3 B3 D4",
                 "D2 F3 A3 C4", "G2 F3 C4 D4"},
      .melody = "-:4  -:2 B4:1 D5:1  C5:3 -:1  -:4  -:1 C5:1 E5:1 A5:1  G5:2 E5:1 D5:1  F5:2 A4:2  G4:3 -:1",
      .melodyWave = Wave::Sine,
      .padLevel = 0.045f,
      .bassLevel = 0.22f,
      .arpLevel = 0.14f,
      .melodyLevel = 0.17f,
      .drumLevel = 0.0f,
      .padCutoff = 900.0,
      .arpUp = false,
      .reverbMix = 0.45f,
  };
  return Render(song, 22);
}

}  // namespace ridgeline::sounds
