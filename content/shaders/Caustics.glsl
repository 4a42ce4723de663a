// Caustics over the image: each pixel's surface is placed in the world from the camera's
// depth-and-normals image; two scrolling light patterns are read there and added on what lies
// at or under the water and faces up, fading with the sun's height and with distance.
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
#include "DepthNormalsEncode.glsl"
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D wv_Pattern0;
uniform sampler2D wv_Pattern1;
uniform vec4 wv_Pattern0_ST;
uniform vec4 wv_Pattern1_ST;
uniform mat4 wv_InvViewProj;
uniform vec4 wv_ViewSpaceUpDir;
uniform vec4 wv_WaveScales;
uniform float wv_ZenithScalar;
uniform float wv_OceanPosition;
uniform float wv_CausticsStrength;
uniform float wv_CausticsScale;
uniform vec4 _ProjectionParams;
uniform vec4 _CameraPos;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv);
  vec4 dn = texture(_CameraDepthNormalsTexture, v_uv);
  float depth = decodeDepth(dn);
  float light = 0.0;
  if (depth < 0.999) {
    // the view ray from the near to the far plane; view depth grows linearly along it
    vec4 nearH = wv_InvViewProj * vec4(v_uv * 2.0 - 1.0, -1.0, 1.0);
    vec4 farH = wv_InvViewProj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 a = nearH.xyz / nearH.w, b = farH.xyz / farH.w;
    float near = _ProjectionParams.y, far = _ProjectionParams.z;
    vec3 p = mix(a, b, clamp((depth * far - near) / max(far - near, 1e-4), 0.0, 1.0));
    float top = wv_OceanPosition + dot(max(wv_WaveScales, vec4(0.0)), vec4(1.0)) + 0.01;
    float facing = clamp(dot(decodeNormal(dn), normalize(wv_ViewSpaceUpDir.xyz)), 0.0, 1.0);
    if (p.y <= top) {
      vec2 uv = p.xz * wv_CausticsScale;
      float c0 = texture(wv_Pattern0, uv * wv_Pattern0_ST.xy + wv_Pattern0_ST.zw).r;
      float c1 = texture(wv_Pattern1, uv * 1.3 * wv_Pattern1_ST.xy + wv_Pattern1_ST.zw).r;
      float fade = clamp(1.0 - length(p - _CameraPos.xyz) / 250.0, 0.0, 1.0);
      light = min(c0, c1) * fade * facing * wv_ZenithScalar;
    }
  }
  fragColor = vec4(base.rgb + vec3(0.8, 0.95, 1.0) * light * wv_CausticsStrength, base.a);
}
#endif
