// An image effect that inverts the colours (the smallest example of a post effect).
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White

#include "FullScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  fragColor = vec4(1.0 - c.rgb, c.a);
}
#endif
