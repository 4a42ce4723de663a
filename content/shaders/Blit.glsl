// A plain copy of an image: the full-screen triangle every image effect starts from.
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White

VARY vec2 v_uv;

#ifdef VERTEX
void main() {
  // one triangle covering the screen: (-1,-1), (3,-1), (-1,3)
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
#endif
