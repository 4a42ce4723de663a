// The sea: the unit grid spread over the visible water by the projector's corners, displaced by
// the four exponentiated-sine waves, shaded with Fresnel sky reflection, sun glitter, foam on
// the crests and the deep-water colour. Every value but the maps arrives as a global parameter.
//! queue 1900
//! depthnormals OceanDepthNormals
//! property wv_NormalMap0 texture OceanNormal0
//! property wv_NormalMap1 texture OceanNormal1
//! property wv_FoamMap texture OceanFoam
//! property wv_SurfaceMap texture Grey
//! property wv_DeepWaterColorUnlit color 0.02 0.12 0.2 1
//! property wv_DeepWaterIntensityZenith float 1
//! property wv_DeepWaterIntensityHorizon float 0.6
//! property wv_DeepWaterIntensityDark float 0.1
//! property wv_SkyZenith color 0.18 0.36 0.66 1
//! property wv_SkyHorizon color 0.72 0.82 0.9 1
//! property wv_FoamAmount float 0.8
//! property wv_NormalStrength float 0.35

VARY vec3 v_world;
VARY vec2 v_grid;
// the swell's slope per vertex: the grid is even on screen, a few pixels a cell, so the
// interpolated slope reads as the exact one and the fragments skip the wave sums
VARY vec2 v_slope;
// what changes little across a cell is found per vertex too: the way to the eye, the ripples'
// fade (x), the haze (y) and the foam's share of the crest (z)
VARY vec3 v_toEye;
VARY vec3 v_fade;

#include "OceanWaves.glsl"

uniform vec4 _CameraPos;
uniform float wv_FoamAmount;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 _ViewMatrix;
void main() {
  v_grid = a_position.xy;
  v_world = oceanVertex(a_position.xy);
  v_slope = waveSlope(v_world.xz);
  vec3 toEye = _CameraPos.xyz - v_world;
  float dist = length(toEye);
  v_toEye = toEye / max(dist, 1e-4);
  // ripples fade with distance, where they would only shimmer; haze towards the horizon so the
  // far edge melts into the sky; foam where the crest stands high in the slab
  float near = clamp(1.0 - dist / 400.0, 0.0, 1.0);
  float haze = clamp(dist / 900.0, 0.0, 1.0);
  float top = max(dot(wv_WaveScales, vec4(1.0)), 1e-3);
  float crest = clamp((v_world.y - wv_OceanPosition) / top, 0.0, 1.0);
  v_fade = vec3(near, haze * haze, smoothstep(0.6, 0.95, crest) * wv_FoamAmount * near);
  gl_Position = wv_Proj * (_ViewMatrix * vec4(v_world, 1.0));
}
#endif

#ifdef FRAGMENT
// the two ripple maps and the foam map at their scrolls, laid into one tile by the CPU: one
// read a pixel instead of three (ripples summed and halved in red and green, foam in blue)
uniform sampler2D wv_SurfaceMap;
uniform vec4 wv_LightDir;
uniform vec4 wv_DeepWaterColor;
uniform vec4 wv_SkyZenith;
uniform vec4 wv_SkyHorizon;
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
  vec3 n = normalize(vec3(-v_slope.x, 1.0, -v_slope.y));
  vec2 uv = v_world.xz * 0.05;
  vec3 surface = texture(wv_SurfaceMap, uv).rgb;
  vec2 ripple = (surface.rg * 4.0 - 2.0) * wv_NormalStrength * v_fade.x;
  n = normalize(n + vec3(ripple.x, 0.0, ripple.y));

  vec3 l = normalize(wv_LightDir.xyz);
  float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  float facing2 = facing * facing;
  float fresnel = 0.02 + 0.98 * facing2 * facing2 * facing;
  vec3 reflected = sky(reflect(-v, n));
  float sunUp = clamp(l.y * 4.0, 0.0, 1.0);
  vec3 h = normalize(l + v);
  float glitter = pow280(max(dot(n, h), 0.0)) * 6.0 * sunUp;
  vec3 deep = wv_DeepWaterColor.rgb * (0.6 + 0.4 * max(dot(n, l), 0.0));
  vec3 color = mix(deep, reflected, fresnel) + vec3(glitter);

  color = mix(color, vec3(0.9, 0.95, 1.0) * (0.5 + 0.5 * sunUp), v_fade.z * surface.b);
  fragColor = vec4(mix(color, wv_SkyHorizon.rgb, v_fade.y), 1.0);
}
#endif
