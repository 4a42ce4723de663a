// Particles and other vertex-coloured quads, added to the scene (glows, sparks, flames): twice the tint, as effect artists expect of a mid-grey tint.
//! queue transparent
//! blend additive
//! zwrite off
//! property _TintColor color 0.5 0.5 0.5 0.5
//! property _MainTex texture Glow

VARY vec2 v_uv;
VARY vec4 v_color;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewProjMatrix;
uniform vec4 _MainTex_ST;
void main() {
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = _ViewProjMatrix * (a_model * vec4(a_position, 1.0));
}
#endif

#ifdef FRAGMENT
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = 2.0 * v_color * _TintColor * texture(_MainTex, v_uv); }
#endif
