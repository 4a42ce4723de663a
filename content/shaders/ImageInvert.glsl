// An image effect that inverts the colours (the smallest example of a post effect).
//! queue overlay
//! zwrite off
//! ztest off
//! property _MainTex texture White

VARY vec2 v_uv;

#ifdef VERTEX
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  fragColor = vec4(1.0 - c.rgb, c.a);
}
#endif
