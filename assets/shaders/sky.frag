// The camera sits at the origin of this matrix, so the far-plane point is a direction.
uniform mat4 u_inverseViewProjection;

in vec2 v_ndc;
out vec4 fragColor;

void main() {
  vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  fragColor = vec4(SkyColor(far.xyz / far.w), 1.0);
}
