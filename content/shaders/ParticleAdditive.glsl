// Particles and other vertex-coloured quads, added to the scene (glows, sparks, flames): twice the tint, as effect artists expect of a mid-grey tint.
//! queue transparent
//! blend additive
//! zwrite off
//! property _TintColor color 0.5 0.5 0.5 0.5
//! property _MainTex texture Glow

#include "ColoredVertex.glsl"

#ifdef FRAGMENT
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = 2.0 * v_color * _TintColor * texture(_MainTex, v_uv); }
#endif
