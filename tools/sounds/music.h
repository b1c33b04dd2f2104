#pragma once
// Calm generative music: slow pads of pentatonic chords, a soft bass note per bar and a
// sparse plucked melody that walks the major pentatonic scale, all in a small room.

#include <cstdint>

#include "dsp.h"

namespace oak::sounds {

constexpr int kMusicRate = 22050;

struct TrackStyle {
  uint32_t seed = 1;
  int keyMidi = 60;  // tonic as a MIDI note number
  float bpm = 66;
  int bars = 18;               // four beats each
  float melodyDensity = 0.5f;  // chance of a note on each beat
  float padLevel = 0.5f;
};

Buffer MakeTrack(const TrackStyle& style);

}  // namespace oak::sounds
