// The UI's 2D triangles in screen pixels (origin bottom-left); images: texture times vertex colour.
//! queue overlay
//! blend alpha
//! zwrite off
//! ztest off
//! property _MainTex texture White

#include "ScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
#endif
