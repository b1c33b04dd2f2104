uniform sampler2D _BlockTextures;
uniform float _MinLightLevel;
uniform float _FogDistance;  // where the fog hides everything, in blocks from the camera

in vec2 v_uv;
in vec3 v_tint;
in float v_light;
in float v_shade;
in vec3 v_fromCamera;
out vec4 fragColor;

void main() {
  vec4 texel = texture(_BlockTextures, v_uv);
  if (texel.a < 0.5) discard;  // the holes in the leaves
  // Each level below full light dims by a fifth; _MinLightLevel keeps caves from going black.
  float level = clamp(v_light, 0.0, 15.0);
  float light = max(pow(0.8, 15.0 - level), _MinLightLevel);
  vec3 color = texel.rgb * v_tint * light * v_shade;
#ifdef BEFORE_FOG
  // Drawn only for meshes wholly nearer than the fog's start, where its weight would be
  // exactly 0 and the mix below would give `color` itself.
  fragColor = vec4(color, 1.0);
#else
  // Fog by horizontal distance, as the streamed area is a square of columns. It starts at
  // 0.6 of _FogDistance (the renderer relies on that to choose the program above).
  float distance = length(v_fromCamera.xz);
  float fog = smoothstep(_FogDistance * 0.6, _FogDistance, distance);
  fragColor = vec4(mix(color, SkyColor(v_fromCamera), fog), 1.0);
#endif
}
