// The depth-and-normals image of opaque meshes: linear depth (0 at the eye, 1 at the far plane)
// in red and green as 16 bits, the view-space normal in blue and alpha (stereographic). Shaders
// that place their own vertices name a companion of theirs with "//! depthnormals".
//! queue opaque

VARY vec3 v_normal;
VARY float v_depth;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in mat4 a_model;
uniform mat4 _ViewMatrix;
uniform mat4 _ProjMatrix;
uniform vec4 _ProjectionParams;
void main() {
  vec4 view = _ViewMatrix * (a_model * vec4(a_position, 1.0));
  v_normal = mat3(_ViewMatrix) * (mat3(a_model) * a_normal);
  v_depth = -view.z * _ProjectionParams.w;
  gl_Position = _ProjMatrix * view;
}
#endif

#ifdef FRAGMENT
#include "DepthNormalsEncode.glsl"
layout(location = 0) out vec4 fragColor;
void main() { fragColor = encodeDepthNormal(v_depth, normalize(v_normal)); }
#endif
