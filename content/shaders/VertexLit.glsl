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
#include "InstancedVertex.glsl"
uniform float _Glossiness;
#include "SceneLights.glsl"
void main() {
  vec4 world = instanceWorld();
  sceneLighting(world.xyz, normalize(instanceNormal()), _Glossiness, v_light, v_spec);
  v_uv = instanceUv();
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
