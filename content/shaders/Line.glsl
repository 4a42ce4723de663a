// Lines and ribbons: vertex colour times the material's colour and texture, alpha-blended.
//! queue transparent
//! blend alpha
//! zwrite off
//! property _Color color 1 1 1 1
//! property _MainTex texture White

#include "ColoredVertex.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = v_color * _Color * texture(_MainTex, v_uv); }
#endif
