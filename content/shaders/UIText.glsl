// The UI's 2D triangles in screen pixels (origin bottom-left); text: vertex colour, alpha times the glyph coverage.
//! queue overlay
//! blend alpha
//! zwrite off
//! ztest off
//! property _MainTex texture White

#include "ScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(v_color.rgb, v_color.a * texture(_MainTex, v_uv).a); }
#endif
