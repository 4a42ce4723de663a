// A plain copy of an image: the full-screen triangle every image effect starts from.
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White

#include "FullScreenVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
#endif
