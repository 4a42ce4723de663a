// The lit shader: base colour times texture, lit by the scene's lights, plus emission.
//! queue opaque
//! property _Color color 1 1 1 1
//! property _EmissionColor color 0 0 0 1
//! property _MainTex texture White
//! property _Glossiness float 0.2

VARY vec3 v_normal;
VARY vec3 v_world;
VARY vec2 v_uv;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewProjMatrix;
uniform vec4 _MainTex_ST;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // exact for uniform scale, which is what the game uses; an inverse per vertex costs too much
  v_normal = mat3(a_model) * a_normal;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = _ViewProjMatrix * world;
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform float _Glossiness;
#include "SceneLights.glsl"
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv) * _Color;
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(_CameraPos.xyz - v_world);
  vec3 lit = _AmbientColor.rgb * base.rgb;
  int count = int(_LightCount);
  for (int i = 0; i < 8; ++i) {
    if (i >= count) break;
    vec3 l;
    float atten = sceneLight(i, v_world, l);
    float diff = max(dot(n, l), 0.0);
    float spec = sceneHighlight(n, l, toEye, _Glossiness);
    lit += (base.rgb * diff + vec3(spec) * step(0.0001, diff)) * _LightColor[i].rgb * atten;
  }
  fragColor = vec4(lit + _EmissionColor.rgb, base.a);
}
#endif
