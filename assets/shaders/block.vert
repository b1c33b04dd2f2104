// Chunk meshes. Positions are chunk-local block corners; u_chunkOffset moves them so
// that the camera is at the origin (precision far from the world's origin).
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv0;    // atlas cell units, (column, row) from the top-left
layout(location = 3) in vec4 a_color;  // normalised bytes: tint in rgb, light 0..15 in a

uniform mat4 u_viewProjection;
uniform vec3 u_chunkOffset;

out vec2 v_uv;
out vec3 v_tint;
out float v_light;
out float v_shade;
out vec3 v_fromCamera;

void main() {
  vec3 fromCamera = a_position + u_chunkOffset;
  // The atlas is 8 x 8 cells: a corner (cx, cy) lies at (cx / 8, 1 - cy / 8).
  v_uv = vec2(a_uv0.x / 8.0, 1.0 - a_uv0.y / 8.0);
  v_tint = a_color.rgb;
  // The alpha byte holds the level itself, not a fraction of 255.
  v_light = a_color.a * 255.0;
  // A little shading by face direction keeps the block shapes readable in even light.
  v_shade = a_normal.y > 0.5 ? 1.0 : (a_normal.y < -0.5 ? 0.6 : (abs(a_normal.x) > 0.5 ? 0.8 : 0.9));
  v_fromCamera = fromCamera;
  gl_Position = u_viewProjection * vec4(fromCamera, 1.0);
}
