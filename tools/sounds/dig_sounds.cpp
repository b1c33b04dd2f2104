/*
 * Synthesises short mono clips from a seed. Each generator seeds one Noise, draws from it whatever
 * varies, mixes its layers into a buffer and ends in Finish, which fades the tail and sets the
 * peak. The sequence of draws is part of the result: adding or dropping one changes what is drawn
 * after it for the same seed.
 */
#include "dig_sounds.h"

#include <cmath>

namespace oak::sounds {
namespace {

constexpr float kDigRateF = float(kDigRate);
constexpr float kPeak = 0.8f;

Buffer Silence(float seconds) { return Buffer(size_t(seconds * kDigRateF), 0.0f); }

// A burst of band-passed noise starting at `start` seconds.
void AddNoiseBurst(Buffer& out, Noise& noise, float start, float hz, float q, float tau, float gain) {
  // A new filter per burst starts with no history, so nothing rings over from an earlier grain.
  Biquad filter = Biquad::BandPass(kDigRateF, hz, q);
  // The burst runs to the end of the clip and takes one draw per sample, so its start also decides
  // how far the noise source advances.
  for (size_t i = size_t(start * kDigRateF); i < out.size(); ++i) {
    const float t = float(i) / kDigRateF - start;
    out[i] += filter(noise.Bipolar()) * AttackDecay(t, 0.002f, tau) * gain;
  }
}

void AddMode(Buffer& out, float hz, float tau, float gain) {
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kDigRateF;
    out[i] += std::sin(2 * kPi * hz * t) * AttackDecay(t, 0.001f, tau) * gain;
  }
}

Buffer Finish(Buffer out) {
  // A short fade at the end so no clip stops on a click.
  const size_t fade = size_t(0.01f * kDigRateF);
  // Counts back from the end, so the very last sample becomes 0. Fading comes before Normalize so
  // that the peak is measured on what remains.
  for (size_t i = 0; i < fade && i < out.size(); ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
  Normalize(out, kPeak);
  return out;
}

}  // namespace

Buffer StoneDig(uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(noise.Range(0.18f, 0.24f));
  AddNoiseBurst(out, noise, 0, noise.Range(1800, 2800), 1.2f, 0.035f, 1.0f);
  AddNoiseBurst(out, noise, noise.Range(0.04f, 0.07f), noise.Range(2500, 3500), 2.0f, 0.02f, 0.4f);
  AddMode(out, noise.Range(110, 150), 0.03f, 0.5f);
  return Finish(std::move(out));
}

Buffer WoodDig(uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(noise.Range(0.2f, 0.28f));
  const float f0 = noise.Range(170, 250);
  AddMode(out, f0, 0.07f, 1.0f);
  // The ratios are not whole numbers, so the modes do not fuse into one musical note.
  AddMode(out, f0 * 2.32f, 0.045f, 0.5f);
  AddMode(out, f0 * 3.91f, 0.025f, 0.25f);
  AddNoiseBurst(out, noise, 0, noise.Range(700, 1100), 0.8f, 0.012f, 0.6f);
  return Finish(std::move(out));
}

Buffer GravelDig(uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(noise.Range(0.28f, 0.34f));
  const int grains = 12 + int(noise.Range(0, 6));
  for (int g = 0; g < grains; ++g) {
    // Start stays below 0.22, which keeps 1 - start * 3 above 0.34; past a third of a second the
    // gain would turn negative.
    const float start = noise.Range(0, 0.22f);
    // Later grains are quieter: the crunch settles.
    const float gain = noise.Range(0.3f, 1.0f) * (1 - start * 3);
    AddNoiseBurst(out, noise, start, noise.Range(900, 2600), 1.5f, noise.Range(0.004f, 0.01f), gain);
  }
  AddMode(out, noise.Range(80, 110), 0.04f, 0.3f);
  return Finish(std::move(out));
}

Buffer GrassDig(uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(noise.Range(0.26f, 0.34f));
  Biquad filter = Biquad::LowPass(kDigRateF, noise.Range(900, 1400), 0.7f);
  Biquad rustle = Biquad::LowPass(kDigRateF, 30, 0.7f);  // slow random swell of the blades
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kDigRateF;
    const float swell = 0.6f + 4.0f * std::fabs(rustle(noise.Bipolar()));
    out[i] = filter(noise.Bipolar()) * AttackDecay(t, 0.02f, 0.08f) * swell;
  }
  return Finish(std::move(out));
}

Buffer WetDig(uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(0.3f);
  Biquad filter = Biquad::LowPass(kDigRateF, 600, 0.7f);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kDigRateF;
    const float hz = 550 * std::exp(-t * 6) + 180;
    // The pitch falls from 730 Hz to about 271 Hz at 0.3 s, so the phase is summed step by step to
    // keep the sweep continuous.
    phase += 2 * kPi * hz / kDigRateF;
    out[i] = (0.7f * std::sin(phase) + 0.6f * filter(noise.Bipolar())) * AttackDecay(t, 0.01f, 0.07f);
  }
  return Finish(std::move(out));
}

}  // namespace oak::sounds
