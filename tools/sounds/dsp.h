#pragma once
// Small synthesis helpers for the sound generator: a seeded noise source, a biquad
// filter, envelopes, a room reverb and level control. Buffers are mono float in [-1, 1].

#include <cstdint>
#include <vector>

namespace oak::sounds {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979f;

// xorshift32: every clip is reproducible from its seed.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Uniform();  // [0, 1)
  float Bipolar() { return Uniform() * 2 - 1; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint32_t state_;
};

// Direct-form-I biquad with the usual cookbook coefficients.
class Biquad {
 public:
  static Biquad LowPass(float rate, float hz, float q);
  static Biquad BandPass(float rate, float hz, float q);
  float operator()(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Linear attack to 1, then exponential decay with time constant `tau` (seconds).
float AttackDecay(float t, float attack, float tau);
// Raised-cosine fade: 0 at t <= 0, 1 at t >= length.
float SmoothStep(float t, float length);

// A small Schroeder room: four combs in parallel, then two all-passes; `mix` of wet signal.
void AddReverb(Buffer& buffer, int rate, float mix, float roomSeconds);

// Scales so the largest magnitude is `peak`.
void Normalize(Buffer& buffer, float peak);

}  // namespace oak::sounds
