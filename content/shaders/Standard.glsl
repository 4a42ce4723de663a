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
#include "InstancedVertex.glsl"
void main() {
  vec4 world = instanceWorld();
  v_world = world.xyz;
  v_normal = instanceNormal();
  v_uv = instanceUv();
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
  vec3 diffuse, highlight;
  sceneLighting(v_world, normalize(v_normal), _Glossiness, diffuse, highlight);
  fragColor = vec4(base.rgb * diffuse + highlight + _EmissionColor.rgb, base.a);
}
#endif
