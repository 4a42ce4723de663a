// A lit surface that shows damage marks: up to 200 hits in the object's own space ("_Points":
// centre and 1 - radius) with their strengths ("_Data": dirt, heat, burn, clip), darkening,
// charring and glowing around each hit; where clip is strong the centre of a mark is cut away.
//! queue opaque
//! property _Color color 1 1 1 1
//! property _MainTex texture White
//! property _Glossiness float 0.3
//! property _HeatColor color 1 0.45 0.08 1
//! property _PointsCount int 0
//! property _Points array
//! property _Data array

VARY vec3 v_normal;
VARY vec3 v_world;
VARY vec3 v_local;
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
  v_local = a_position;
  v_normal = mat3(a_model) * a_normal;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = _ViewProjMatrix * world;
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform vec4 _HeatColor;
uniform vec4 _Points[200];
uniform vec4 _Data[200];
#include "SceneLights.glsl"
layout(location = 0) out vec4 fragColor;
void main() {
  // every slot is read, not only the first "_PointsCount": the ring wraps, and an empty slot
  // has no strength and adds nothing
  float dirt = 0.0, heat = 0.0, burn = 0.0, cut = 0.0;
  for (int i = 0; i < 200; ++i) {
    vec4 d = _Data[i];
    if (d.x + d.y + d.z <= 0.0) continue;
    float r = max(1.0 - _Points[i].w, 1e-3);
    float k = 1.0 - smoothstep(0.35 * r, r, distance(v_local, _Points[i].xyz));
    dirt = max(dirt, k * d.x);
    heat = max(heat, k * k * d.y);
    burn = max(burn, k * k * d.z);
    cut = max(cut, k * d.w);
  }
  if (cut > 0.97) discard;

  vec4 base = texture(_MainTex, v_uv) * _Color;
  base.rgb *= (1.0 - 0.55 * dirt) * (1.0 - 0.9 * burn);
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(_CameraPos.xyz - v_world);
  vec3 lit = _AmbientColor.rgb * base.rgb;
  int count = int(_LightCount);
  for (int i = 0; i < 8; ++i) {
    if (i >= count) break;
    vec3 l;
    float atten = sceneLight(i, v_world, l);
    float diff = max(dot(n, l), 0.0);
    float spec = sceneHighlight(n, l, toEye, _Glossiness) * (1.0 - burn);
    lit += (base.rgb * diff + vec3(spec) * step(0.0001, diff)) * _LightColor[i].rgb * atten;
  }
  fragColor = vec4(lit + _HeatColor.rgb * heat * 2.0, base.a);
}
#endif
