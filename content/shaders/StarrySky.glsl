// The star field behind the scene: where the camera cleared its image (the far background),
// twinkling stars scroll by "_Offset"; "_Resolution" keeps the stars square on any screen.
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White
//! property _StarTex texture StarField
//! property _Offset vector 0 0 0 0
//! property _Resolution vector 720 1280 0 0
//! property _BackgroundColor color 0 0 0 1
//! property _Brightness float 1.4

#include "FullScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _StarTex;
uniform vec4 _Offset;
uniform vec4 _Resolution;
uniform vec4 _BackgroundColor;
uniform float _Brightness;
uniform vec4 _Time;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv);
  vec2 aspect = vec2(_Resolution.x / max(_Resolution.y, 1.0), 1.0);
  vec2 uv = v_uv * aspect * 1.5 + _Offset.xy;
  vec3 s0 = texture(_StarTex, uv).rgb;
  vec3 s1 = texture(_StarTex, uv * 0.55 + vec2(0.37, 0.61)).rgb * 0.6;
  // each star cell twinkles at its own phase
  float phase = fract(sin(dot(floor(uv * 64.0), vec2(12.9898, 78.233))) * 43758.5453);
  float twinkle = 0.65 + 0.35 * sin(_Time.y * (1.5 + 2.0 * phase) + phase * 6.2831);
  vec3 stars = (s0 * twinkle + s1) * _Brightness;
  // only where the background shows: the distance to the clear colour decides
  float bg = 1.0 - smoothstep(0.02, 0.08, distance(base.rgb, _BackgroundColor.rgb));
  fragColor = vec4(base.rgb + stars * bg, base.a);
}
#endif
