// The vertex stage's inputs of a mesh drawn by instances (position, normal, texture coordinate
// and the instance's model matrix) and what a lit shader makes of them.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewProjMatrix;
uniform vec4 _MainTex_ST;

vec4 instanceWorld() { return a_model * vec4(a_position, 1.0); }
// exact for uniform scale, which is what the game uses; an inverse per vertex costs too much
vec3 instanceNormal() { return mat3(a_model) * a_normal; }
vec2 instanceUv() { return a_uv * _MainTex_ST.xy + _MainTex_ST.zw; }
