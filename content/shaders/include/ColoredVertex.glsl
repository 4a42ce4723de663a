// The vertex stage of vertex-coloured geometry in world space (lines, ribbons, particles): uvs
// through _MainTex's tiling and offset, the colour passed on as v_color.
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
