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
#include "InstancedVertex.glsl"
void main() {
  vec4 world = instanceWorld();
  v_world = world.xyz;
  v_local = a_position;
  v_normal = instanceNormal();
  v_uv = instanceUv();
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
  vec3 diffuse, highlight;
  sceneLighting(v_world, normalize(v_normal), _Glossiness, diffuse, highlight);
  vec3 lit = base.rgb * diffuse + highlight * (1.0 - burn);  // charred marks lose their gloss
  fragColor = vec4(lit + _HeatColor.rgb * heat * 2.0, base.a);
}
#endif
