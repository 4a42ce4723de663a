// Shots and other swarms drawn by the thousand: one quad an instance, brightest along its
// middle and darker towards its edges, in the material's colour; opaque, no texture, no
// light, so that the rasterizer spends next to nothing a pixel.
//! queue opaque
//! property _Color color 1 0.85 0.3 1

VARY vec2 v_uv;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewProjMatrix;
void main() {
  v_uv = a_uv;
  gl_Position = _ViewProjMatrix * (a_model * vec4(a_position, 1.0));
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
layout(location = 0) out vec4 fragColor;
void main() {
  float across = abs(v_uv.y * 2.0 - 1.0);
  fragColor = vec4(_Color.rgb * (1.4 - 0.8 * across), 1.0);
}
#endif
