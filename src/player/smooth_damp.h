#pragma once

namespace oak {

// Moves an angle in degrees towards a target along the shorter way round, as a critically
// damped spring with no speed limit. `velocity` is the spring's state, kept by the caller
// between frames; it is zeroed when the result would pass the target.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

// The signed shortest turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace oak
