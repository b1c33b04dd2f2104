// Chunk meshes in the packed form: two words a vertex, unpacked here into what the full
// form carries as attributes, with the same arithmetic as block.vert so both draw alike.
// Word 0: x (bits 0-4), z (5-9), y (10-18), direction (19-21: +x -x +y -y +z -z),
// light (22-25), tint index (26-31). Word 1: atlas cell corner u (0-15), v (16-31).
layout(location = 0) in uvec2 a_packed;

uniform mat4 u_viewProjection;
uniform vec3 u_chunkOffset;
uniform vec3 u_tints[64];  // bytes / 255, as the full form's normalised colour bytes

out vec2 v_uv;
out vec3 v_tint;
out float v_light;
out float v_shade;
out vec3 v_fromCamera;

void main() {
  uint w = a_packed.x;
  vec3 position = vec3(float(w & 31u), float((w >> 10u) & 511u), float((w >> 5u) & 31u));
  uint direction = (w >> 19u) & 7u;
  vec2 uv0 = vec2(float(a_packed.y & 65535u), float(a_packed.y >> 16u));
  vec3 fromCamera = position + u_chunkOffset;
  v_uv = vec2(uv0.x / 8.0, 1.0 - uv0.y / 8.0);
  v_tint = u_tints[w >> 26u];
  v_light = float((w >> 22u) & 15u);
  v_shade = direction == 2u ? 1.0 : (direction == 3u ? 0.6 : (direction < 2u ? 0.8 : 0.9));
  v_fromCamera = fromCamera;
  gl_Position = u_viewProjection * vec4(fromCamera, 1.0);
}
