// The cheap lit shader: the Standard look with its lighting worked out per vertex, for small
// things drawn in thousands (shots) and flat surfaces, where per-pixel light is not seen.
//! queue opaque
//! property _Color color 1 1 1 1
//! property _EmissionColor color 0 0 0 1
//! property _MainTex texture White
//! property _Glossiness float 0.2

VARY vec3 v_light;
VARY vec3 v_spec;
VARY vec2 v_uv;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewProjMatrix;
uniform vec4 _MainTex_ST;
uniform float _Glossiness;
#include "SceneLights.glsl"
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  vec3 n = normalize(mat3(a_model) * a_normal);
  vec3 toEye = normalize(_CameraPos.xyz - world.xyz);
  vec3 diffuse = _AmbientColor.rgb;
  vec3 spec = vec3(0.0);
  int count = int(_LightCount);
  for (int i = 0; i < 8; ++i) {
    if (i >= count) break;
    vec3 l;
    float atten = sceneLight(i, world.xyz, l);
    float diff = max(dot(n, l), 0.0);
    float s = sceneHighlight(n, l, toEye, _Glossiness);
    diffuse += diff * _LightColor[i].rgb * atten;
    spec += s * step(0.0001, diff) * _LightColor[i].rgb * atten;
  }
  v_light = diffuse;
  v_spec = spec;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = _ViewProjMatrix * world;
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv) * _Color;
  fragColor = vec4(base.rgb * v_light + v_spec + _EmissionColor.rgb, base.a);
}
#endif
