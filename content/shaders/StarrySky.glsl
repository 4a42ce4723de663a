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
#include "StarField.glsl"
uniform sampler2D _MainTex;
uniform vec4 _BackgroundColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv);
  // only where the background shows: the distance to the clear colour decides
  float bg = 1.0 - smoothstep(0.02, 0.08, distance(base.rgb, _BackgroundColor.rgb));
  fragColor = vec4(base.rgb + starField(v_uv) * bg, base.a);
}
#endif
