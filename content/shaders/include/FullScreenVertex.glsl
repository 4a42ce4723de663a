// The vertex stage of image effects: one triangle covering the screen, (-1,-1), (3,-1), (-1,3),
// drawn with no vertex buffer; v_uv runs 0..1 over the image.
VARY vec2 v_uv;

#ifdef VERTEX
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
