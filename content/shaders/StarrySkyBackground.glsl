// The star field as the scene's background: one triangle over the view at the far plane, drawn
// after the opaque geometry with the depth test, so only pixels nothing covered are shaded; the
// stars are added to the camera's clear colour, as the post effect adds them.
//! queue 2499
//! blend additive
//! zwrite off
//! ztest on
//! property _StarTex texture StarField
//! property _Offset vector 0 0 0 0
//! property _Resolution vector 720 1280 0 0
//! property _Brightness float 1.4

VARY vec2 v_uv;

#ifdef VERTEX
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  // depth 1: the far plane, which passes the "less or equal" test only where nothing was drawn
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
#include "StarField.glsl"
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(starField(v_uv), 1.0); }
#endif
