// The sea in the depth-and-normals image: the same displaced grid as the Ocean shader, its
// normal from the waves' slope (the ripple maps are left out: effects want the swell).
//! queue 1900

VARY vec3 v_normal;
VARY float v_depth;

#include "OceanWaves.glsl"

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 _ViewMatrix;
uniform vec4 _ProjectionParams;
void main() {
  vec3 world = oceanVertex(a_position.xy);
  vec2 slope = waveSlope(world.xz);
  v_normal = mat3(_ViewMatrix) * vec3(-slope.x, 1.0, -slope.y);
  vec4 view = _ViewMatrix * vec4(world, 1.0);
  v_depth = -view.z * _ProjectionParams.w;
  gl_Position = wv_Proj * view;
}
#endif

#ifdef FRAGMENT
#include "DepthNormalsEncode.glsl"
layout(location = 0) out vec4 fragColor;
void main() { fragColor = encodeDepthNormal(v_depth, normalize(v_normal)); }
#endif
