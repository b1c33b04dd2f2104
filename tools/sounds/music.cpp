#include "music.h"

#include <array>
#include <cmath>

namespace oak::sounds {
namespace {

constexpr float kMusicRateF = float(kMusicRate);

float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Chords built only from the major pentatonic degrees (0 2 4 7 9), so nothing the melody
// plays can clash with the pad under it.
constexpr std::array<std::array<int, 3>, 4> kChords{{{0, 4, 7}, {-3, 0, 4}, {2, 7, 9}, {-5, 2, 7}}};
constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};

// A soft pad note: two slightly detuned sines and a quiet octave, faded in and out slowly.
void AddPad(Buffer& out, float start, float length, float hz, float gain) {
  const float fade = std::min(2.0f, length / 2);
  const size_t from = size_t(start * kMusicRateF), to = std::min(out.size(), size_t((start + length) * kMusicRateF));
  for (size_t i = from; i < to; ++i) {
    const float t = float(i) / kMusicRateF - start;
    const float env = SmoothStep(t, fade) * SmoothStep(length - t, fade);
    const float tau = 2 * kPi * t;
    const float s = std::sin(tau * hz) + std::sin(tau * hz * 1.004f) + 0.25f * std::sin(tau * hz * 2);
    out[i] += s * env * gain;
  }
}

// A plucked note: a few harmonics, quick attack, long gentle decay; higher harmonics die first.
void AddPluck(Buffer& out, float start, float hz, float gain) {
  const size_t from = size_t(start * kMusicRateF), to = std::min(out.size(), from + size_t(3.0f * kMusicRateF));
  for (size_t i = from; i < to; ++i) {
    const float t = float(i) / kMusicRateF - start;
    const float tau = 2 * kPi * t * hz;
    const float s = std::sin(tau) * AttackDecay(t, 0.006f, 0.7f) +
                    0.3f * std::sin(2 * tau) * AttackDecay(t, 0.006f, 0.3f) +
                    0.1f * std::sin(3 * tau) * AttackDecay(t, 0.006f, 0.15f);
    out[i] += s * gain;
  }
}

struct Walk {
  int step = 5;  // index into two octaves of the scale
  int Next(Noise& noise) {
    const float r = noise.Uniform();
    step += r < 0.35f ? -1 : (r < 0.7f ? 1 : (r < 0.85f ? -2 : 2));
    if (step < 0) step = 1;
    if (step > 10) step = 9;
    return kPentatonic[size_t(step % 5)] + 12 * (step / 5);
  }
};

void AddBar(Buffer& out, const TrackStyle& style, int bar, int chord, Noise& noise, Walk& walk) {
  const float beat = 60.0f / style.bpm;
  const float start = float(bar) * 4 * beat;
  // Pads overlap the next bar a little so the chords melt into each other.
  for (int n : kChords[size_t(chord)])
    AddPad(out, start, 4 * beat + 1.5f, MidiHz(float(style.keyMidi + n - 12)), style.padLevel * 0.12f);
  AddPad(out, start, 4 * beat + 1.0f, MidiHz(float(style.keyMidi + kChords[size_t(chord)][0] - 24)),
         style.padLevel * 0.15f);
  const bool quietBar = bar == 0 || bar == style.bars - 1;  // pads alone at the start and end
  for (int b = 0; b < 4 && !quietBar; ++b) {
    if (noise.Uniform() >= style.melodyDensity) continue;
    const float swing = noise.Range(0, 0.04f);
    AddPluck(out, start + float(b) * beat + swing, MidiHz(float(style.keyMidi + walk.Next(noise))),
             noise.Range(0.12f, 0.2f));
  }
}

}  // namespace

Buffer MakeTrack(const TrackStyle& style) {
  Noise noise(style.seed);
  const float beat = 60.0f / style.bpm;
  const float seconds = float(style.bars) * 4 * beat + 3.0f;  // room for the last pad to ring out
  Buffer out(size_t(seconds * kMusicRateF), 0.0f);
  Walk walk;
  int chord = 0;
  for (int bar = 0; bar < style.bars; ++bar) {
    AddBar(out, style, bar, chord, noise, walk);
    // Start and end on the home chord; otherwise wander to a different one.
    chord = bar + 2 >= style.bars ? 0 : (chord + 1 + int(noise.Range(0, 2.99f))) % int(kChords.size());
  }
  AddReverb(out, kMusicRate, 0.35f, 0.031f);
  const size_t fade = size_t(4.0f * kMusicRateF);
  for (size_t i = 0; i < fade && i < out.size(); ++i) out[out.size() - 1 - i] *= SmoothStep(float(i), float(fade));
  Normalize(out, 0.6f);
  return out;
}

}  // namespace oak::sounds
