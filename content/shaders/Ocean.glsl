// The sea: the unit grid spread over the visible water by the projector's corners, displaced by
// the four exponentiated-sine waves, shaded with lit swell faces, Fresnel sky reflection, sun
// glitter, foam on the crests and the deep-water colour, melting into the camera's background
// before its far plane. Every value but the maps arrives as a global parameter; the two ripple
// maps and the foam map are read at their own tilings and scrolls.
//! queue 1900
//! depthnormals OceanDepthNormals
//! property wv_NormalMap0 texture OceanNormal0
//! property wv_NormalMap1 texture OceanNormal1
//! property wv_FoamMap texture OceanFoam
//! property wv_DeepWaterColorUnlit color 0.02 0.12 0.2 1
//! property wv_DeepWaterIntensityZenith float 1
//! property wv_DeepWaterIntensityHorizon float 0.6
//! property wv_DeepWaterIntensityDark float 0.1
//! property wv_SkyZenith color 0.18 0.36 0.66 1
//! property wv_SkyHorizon color 0.72 0.82 0.9 1
//! property wv_CrestColor color 0.1 0.42 0.5 1
//! property wv_FoamAmount float 0.8
//! property wv_NormalStrength float 0.35

VARY vec3 v_world;
// the swell's slope per vertex: the grid is even on screen, a few pixels a cell, so the
// interpolated slope reads as the exact one and the fragments skip the wave sums
VARY vec2 v_slope;
// what changes little across a cell is found per vertex too: the way to the eye, the ripples'
// fade (x), the haze (y), the foam's share of the crest (z) and the crest's height (w)
VARY vec3 v_toEye;
VARY vec4 v_fade;
// the maps' coordinates, linear in the world's x and z: ripples 0 and 1, then the foam
VARY vec4 v_rippleUv;
VARY vec2 v_foamUv;
// near the far plane: 0 in front, 1 at the edge
VARY float v_edge;

#include "OceanWaves.glsl"

uniform vec4 _CameraPos;
uniform float wv_FoamAmount;
uniform vec4 wv_NormalMap0_ST;
uniform vec4 wv_NormalMap1_ST;
uniform vec4 wv_FoamMap_ST;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 _ViewMatrix;
void main() {
  v_world = oceanVertex(a_position.xy);
  vec3 toEye = _CameraPos.xyz - v_world;
  float dist = length(toEye);
  v_toEye = toEye / max(dist, 1e-4);
  vec4 view = _ViewMatrix * vec4(v_world, 1.0);
  // the far plane from the projection (-2fn/(f-n) over 1-(f+n)/(f-n)); the last tenth of the
  // view's depth fades into the background, and the swell flattens there, so the far edge is
  // a soft line rather than the frustum's jagged cut through the waves
  float far = wv_Proj[3][2] / min(wv_Proj[2][2] + 1.0, -1e-6);
  float edge = smoothstep(0.86, 1.0, -view.z / max(far, 1e-3));
  v_world.y = mix(v_world.y, wv_OceanPosition, edge);
  view = _ViewMatrix * vec4(v_world, 1.0);
  v_slope = waveSlope(v_world.xz) * (1.0 - edge);
  // ripples fade with distance, where they would only shimmer; haze towards the horizon
  float near = clamp(1.0 - dist / 400.0, 0.0, 1.0);
  float haze = clamp(dist / 900.0, 0.0, 1.0);
  float top = max(dot(wv_WaveScales, vec4(1.0)), 1e-3);
  float crest = clamp((v_world.y - wv_OceanPosition) / top, 0.0, 1.0);
  v_edge = edge;
  v_fade = vec4(near, haze * haze, smoothstep(0.45, 0.9, crest) * wv_FoamAmount * near,
                crest);
  vec2 uv = v_world.xz * 0.05;
  v_rippleUv = vec4(uv * wv_NormalMap0_ST.xy + wv_NormalMap0_ST.zw,
                    uv * wv_NormalMap1_ST.xy + wv_NormalMap1_ST.zw);
  // the foam's lace is read at twice the ripples' rate
  v_foamUv = uv * 2.0 * wv_FoamMap_ST.xy + wv_FoamMap_ST.zw;
  gl_Position = wv_Proj * view;
}
#endif

#ifdef FRAGMENT
uniform sampler2D wv_NormalMap0;
uniform sampler2D wv_NormalMap1;
uniform sampler2D wv_FoamMap;
uniform vec4 wv_LightDir;
uniform vec4 wv_DeepWaterColor;
uniform vec4 wv_SkyZenith;
uniform vec4 wv_SkyHorizon;
uniform vec4 wv_CrestColor;
uniform vec4 _BackgroundColor;
uniform float wv_NormalStrength;
layout(location = 0) out vec4 fragColor;

vec3 sky(vec3 dir) {
  float h = clamp(dir.y, 0.0, 1.0);
  return mix(wv_SkyHorizon.rgb, wv_SkyZenith.rgb, pow(h, 0.6));
}

// x to the 280th by squaring (256 + 16 + 8): a handful of products where pow takes a logarithm
// and an exponential per pixel
float pow280(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  float x32 = x16 * x16, x64 = x32 * x32, x128 = x64 * x64, x256 = x128 * x128;
  return x256 * x16 * x8;
}

void main() {
  vec3 v = normalize(v_toEye);
  vec2 r0 = texture(wv_NormalMap0, v_rippleUv.xy).rg;
  vec2 r1 = texture(wv_NormalMap1, v_rippleUv.zw).rg;
  float lace = texture(wv_FoamMap, v_foamUv).a;
  vec2 ripple = (r0 + r1 - 1.0) * 2.0 * wv_NormalStrength * v_fade.x;
  vec3 n = normalize(vec3(ripple.x - v_slope.x, 1.0, ripple.y - v_slope.y));

  vec3 l = normalize(wv_LightDir.xyz);
  float sunUp = clamp(l.y * 4.0, 0.0, 1.0);
  float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  float facing2 = facing * facing;
  float fresnel = 0.02 + 0.98 * facing2 * facing2 * facing;
  vec3 reflected = sky(reflect(-v, n));
  vec3 h = normalize(l + v);
  float nh = max(dot(n, h), 0.0);
  // a broad sheen on the faces turned to the sun, and sharp glitter on the ripples
  float sheen = nh * nh;
  sheen *= sheen;
  sheen *= sheen;
  float glitter = pow280(nh) * 2.5 * sunUp * v_fade.x;
  // the swell's faces: lit by the sun, the crests lighter as light passes through them
  float lit = max(dot(n, l), 0.0);
  vec3 deep = wv_DeepWaterColor.rgb * (0.6 + 0.7 * lit * lit);
  deep += wv_CrestColor.rgb * 0.5 * v_fade.w * v_fade.w * (0.4 + lit);
  vec3 color = mix(deep, reflected, fresnel) + vec3(glitter + sheen * 0.12 * sunUp);

  // whitecaps: patches on the highest crests, broken up by the ripples, laced inside
  float cap = v_fade.z + (r0.x + r1.y - 1.0) * 0.5;
  float foam = smoothstep(0.6, 0.95, cap) * (0.35 + 0.5 * lace) * v_fade.x;
  color = mix(color, vec3(0.9, 0.95, 1.0) * (0.45 + 0.55 * sunUp), foam);
  color = mix(color, wv_SkyHorizon.rgb, v_fade.y);
  fragColor = vec4(mix(color, _BackgroundColor.rgb, v_edge), 1.0);
}
#endif
