#pragma once
// Short dig and place sounds, one family per block material. Each variant differs by its
// seed so repeated digging does not sound mechanical.

#include <cstdint>

#include "dsp.h"

namespace oak::sounds {

constexpr int kDigRate = 44100;

Buffer StoneDig(uint32_t seed);   // a hard, bright knock with a chip of grit
Buffer WoodDig(uint32_t seed);    // a hollow knock: a few decaying body modes
Buffer GravelDig(uint32_t seed);  // a crunch of many tiny grains
Buffer GrassDig(uint32_t seed);   // a soft, dark rustle
Buffer WetDig(uint32_t seed);     // a squelch: a falling resonance over muffled noise

}  // namespace oak::sounds
