// Debug lines and markers: vertex colour, drawn over the scene without writing depth.
//! queue overlay
//! blend alpha
//! zwrite off
//! ztest off

VARY vec4 v_color;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_color;
uniform mat4 _ViewProjMatrix;
void main() {
  v_color = a_color;
  gl_Position = _ViewProjMatrix * vec4(a_position, 1.0);
}
#endif

#ifdef FRAGMENT
layout(location = 0) out vec4 fragColor;
void main() { fragColor = v_color; }
#endif
