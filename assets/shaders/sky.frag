// The camera sits at the origin of this matrix, so the far-plane point is a direction.
uniform mat4 u_inverseViewProjection;
// A picture of all directions around a point (longitude across, latitude up), drawn in
// place of the sky gradient while _BackdropWeight is 1: the menu's landscape.
uniform sampler2D _Backdrop;
uniform float _BackdropWeight;

in vec2 v_ndc;
out vec4 fragColor;

vec3 BackdropColor(vec3 direction) {
  vec3 d = normalize(direction);
  // The same mapping as the 360-degree capture: the middle column looks along +z, the
  // left edge is -180 degrees, the top row looks straight up.
  float u = atan(d.x, d.z) * (0.5 / 3.14159265) + 0.5;
  float v = asin(clamp(d.y, -1.0, 1.0)) * (1.0 / 3.14159265) + 0.5;
  // Level 0 only: the longitude jumps from 1 to 0 behind the camera, and a level chosen
  // from that jump would draw a seam.
  return textureLod(_Backdrop, vec2(u, v), 0.0).rgb;
}

void main() {
  vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 direction = far.xyz / far.w;
  vec3 sky = SkyColor(direction);
  if (_BackdropWeight > 0.0) sky = mix(sky, BackdropColor(direction), _BackdropWeight);
  fragColor = vec4(sky, 1.0);
}
