#pragma once
// The look and movement figures of the controls were tuned as amounts per frame at 60
// frames per second. Multiplying such an amount by FrameRateScale keeps the amount per
// second the same at any frame rate and leaves it exactly as tuned at 60.

namespace oak {

inline constexpr float kReferenceFrameTime = 1.0f / 60.0f;

constexpr float FrameRateScale(float frameTime) { return frameTime / kReferenceFrameTime; }

}  // namespace oak
