// The vertex stage of 2D triangles in screen pixels (origin bottom-left): uv and colour passed on.
VARY vec2 v_uv;
VARY vec4 v_color;

#ifdef VERTEX
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec4 _ScreenParams;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position * _ScreenParams.zw * 2.0 - 1.0, 0.0, 1.0);
}
#endif
