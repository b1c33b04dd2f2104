/*
 * Supplies the signal steps behind the clips, working sample by sample on float values. Noise and
 * Biquad carry state from call to call, so samples must arrive in time order and a filter object
 * should serve one signal. AddReverb sums four Comb echoes into a separate wet buffer, smears that
 * with AllPass and blends it with the dry sound.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace oak::sounds {

float Noise::Uniform() {
  // A zero state would stay zero for ever, which is why the constructor swaps a zero seed for 1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The 24 bits that remain fit a float exactly, so the result stays below 1.
  return float(state_ >> 8) / float(1u << 24);
}

Biquad Biquad::LowPass(float rate, float hz, float q) {
  const float w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(float rate, float hz, float q) {
  const float w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  Biquad f;
  // The gain at hz is 1 whatever q is; a higher q narrows the band.
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

float Biquad::operator()(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float AttackDecay(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

float SmoothStep(float t, float length) {
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5f - 0.5f * std::cos(kPi * t / length);
}

namespace {

void Comb(const Buffer& in, Buffer& out, size_t delay, float feedback, float damp) {
  Buffer line(delay, 0.0f);
  float low = 0;
  for (size_t i = 0, at = 0; i < in.size(); ++i, at = (at + 1) % delay) {
    // The line is a ring whose current slot holds the value from delay samples ago, so it is read
    // before being overwritten. The delay must be at least 1.
    const float y = line[at];
    low = y * (1 - damp) + low * damp;  // darker repeats, like soft walls
    line[at] = in[i] + low * feedback;
    out[i] += y;
  }
}

void AllPass(Buffer& buffer, size_t delay, float gain) {
  Buffer line(delay, 0.0f);
  for (size_t i = 0, at = 0; i < buffer.size(); ++i, at = (at + 1) % delay) {
    const float delayed = line[at];
    const float x = buffer[i];
    line[at] = x + delayed * gain;
    buffer[i] = delayed - gain * line[at];
  }
}

}  // namespace

void AddReverb(Buffer& buffer, int rate, float mix, float roomSeconds) {
  Buffer wet(buffer.size(), 0.0f);
  const float combs[] = {1.0f, 1.13f, 1.27f, 1.39f};
  for (float c : combs) Comb(buffer, wet, size_t(roomSeconds * c * float(rate)), 0.78f, 0.35f);
  AllPass(wet, size_t(0.0051f * float(rate)), 0.6f);
  AllPass(wet, size_t(0.0017f * float(rate)), 0.6f);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = buffer[i] * (1 - mix) + wet[i] * mix * 0.25f;
}

void Normalize(Buffer& buffer, float peak) {
  float largest = 0;
  for (float s : buffer) largest = std::max(largest, std::fabs(s));
  // For a silent buffer the gain would be infinite and turn its zeros into NaN.
  if (largest <= 0) return;
  const float gain = peak / largest;
  for (float& s : buffer) s *= gain;
}

}  // namespace oak::sounds
