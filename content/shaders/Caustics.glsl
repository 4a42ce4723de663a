// Caustics over the image: each pixel's ray meets the water plane (rebuilt through the camera's
// inverse view-projection), two scrolling light patterns are read there and added under the
// water, fading with the sun's height and with distance.
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White
//! property wv_Pattern0 texture Caustics
//! property wv_Pattern1 texture Caustics
//! property wv_CausticsStrength float 0.35
//! property wv_CausticsScale float 0.08

#include "FullScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D wv_Pattern0;
uniform sampler2D wv_Pattern1;
uniform vec4 wv_Pattern0_ST;
uniform vec4 wv_Pattern1_ST;
uniform mat4 wv_InvViewProj;
uniform float wv_ZenithScalar;
uniform float wv_OceanPosition;
uniform float wv_CausticsStrength;
uniform float wv_CausticsScale;
uniform vec4 _CameraPos;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv);
  vec4 nearH = wv_InvViewProj * vec4(v_uv * 2.0 - 1.0, -1.0, 1.0);
  vec4 farH = wv_InvViewProj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
  vec3 a = nearH.xyz / nearH.w, b = farH.xyz / farH.w;
  vec3 dir = b - a;
  float light = 0.0;
  if (dir.y < -1e-5) {
    float t = (wv_OceanPosition - a.y) / dir.y;
    vec3 p = a + dir * t;
    vec2 uv = p.xz * wv_CausticsScale;
    float c0 = texture(wv_Pattern0, uv * wv_Pattern0_ST.xy + wv_Pattern0_ST.zw).r;
    float c1 = texture(wv_Pattern1, uv * 1.3 * wv_Pattern1_ST.xy + wv_Pattern1_ST.zw).r;
    float fade = clamp(1.0 - length(p - _CameraPos.xyz) / 250.0, 0.0, 1.0);
    light = min(c0, c1) * fade * wv_ZenithScalar;
  }
  fragColor = vec4(base.rgb + vec3(0.8, 0.95, 1.0) * light * wv_CausticsStrength, base.a);
}
#endif
