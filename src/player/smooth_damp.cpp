/*
 * Eases an angle by unwrapping the target to within half a turn, then advancing a spring one step.
 */
#include "player/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace oak {

float DeltaAngle(float current, float target) {
  // fmod keeps the dividend's sign: 350 to 10 gives -340, which the next line makes 20.
  float delta = std::fmod(target - current, 360.0f);
  if (delta < 0) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  target = current + DeltaAngle(current, target);
  // The floor keeps omega finite when smoothTime is zero.
  const float s = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / s;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // A spring that overshoots within one step has arrived.
  if ((target > current) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

}  // namespace oak
