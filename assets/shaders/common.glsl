// Shared by every program. The loader puts the #version line (and, for GLES 3.0, the
// precision qualifiers) in front of this file, so nothing here may go beyond what both
// GLSL 3.30 core and GLSL ES 3.00 accept.

uniform vec4 _SkyColorTop;
uniform vec4 _SkyColorHorizon;
uniform vec4 _SkyColorBottom;

// The sky seen along a direction: the horizon colour at the horizon, blending by the
// angle of elevation towards the top colour overhead and the bottom colour straight down.
vec3 SkyColor(vec3 direction) {
  float elevation = asin(clamp(normalize(direction).y, -1.0, 1.0)) * (2.0 / 3.14159265);
  if (elevation >= 0.0) return mix(_SkyColorHorizon.rgb, _SkyColorTop.rgb, elevation);
  return mix(_SkyColorHorizon.rgb, _SkyColorBottom.rgb, -elevation);
}
