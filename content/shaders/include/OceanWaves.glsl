// The sea's surface shared by its shaders: the four exponentiated-sine waves (the same arithmetic
// as the CPU height query), their slope, and the unit grid spread over the visible water by the
// projector's corners.
uniform mat4 wv_Proj;
uniform mat4 wv_InvView;
uniform vec4 wv_ViewCorner0;
uniform vec4 wv_ViewCorner1;
uniform vec4 wv_ViewCorner2;
uniform vec4 wv_ViewCorner3;
uniform float wv_OceanPosition;
uniform vec4 wv_WaveScales;
uniform vec4 wv_WaveExponents;
uniform vec4 wv_WaveOffsets;
uniform vec4 wv_WaveDirection01;
uniform vec4 wv_WaveDirection23;
uniform vec4 wv_WaveConstants;
uniform vec4 wv_WaveDerivativeConstants;

// theta of each wave at a horizontal point: the same arithmetic as the CPU height query
vec4 waveTheta(vec2 p) {
  vec4 d = vec4(dot(wv_WaveDirection01.xy, p), dot(wv_WaveDirection01.zw, p),
                dot(wv_WaveDirection23.xy, p), dot(wv_WaveDirection23.zw, p));
  return (d + wv_WaveOffsets) * wv_WaveConstants;
}

vec4 waveBase(vec4 theta) { return clamp(0.5 * sin(theta) + 0.5, 0.0, 1.0); }

float waveHeight(vec2 p) {
  return dot(wv_WaveScales, pow(waveBase(waveTheta(p)), wv_WaveExponents)) + wv_OceanPosition;
}

// the slope along x and z: each wave's derivative constant times base^(e-1) times cos theta
vec2 waveSlope(vec2 p) {
  vec4 theta = waveTheta(p);
  vec4 k = wv_WaveDerivativeConstants * pow(max(waveBase(theta), 1e-4), wv_WaveExponents - 1.0) *
           cos(theta);
  return vec2(dot(k, vec4(wv_WaveDirection01.x, wv_WaveDirection01.z, wv_WaveDirection23.x,
                          wv_WaveDirection23.z)),
              dot(k, vec4(wv_WaveDirection01.y, wv_WaveDirection01.w, wv_WaveDirection23.y,
                          wv_WaveDirection23.w)));
}

#ifdef VERTEX
vec3 onNearPlane(vec4 c) { return c.xyz / max(-c.z, 1e-5); }

// a grid point (0..1 on both axes) on the displaced water surface, in world space
vec3 oceanVertex(vec2 g) {
  // blend the corners as seen on the projector's image plane, so the grid is even on screen
  // (dense near, sparse far), then follow the ray from the projector to the base plane
  vec3 q = mix(mix(onNearPlane(wv_ViewCorner0), onNearPlane(wv_ViewCorner1), g.x),
               mix(onNearPlane(wv_ViewCorner3), onNearPlane(wv_ViewCorner2), g.x), g.y);
  vec3 eye = wv_InvView[3].xyz;
  vec3 dir = mat3(wv_InvView) * q;
  float t = dir.y < -1e-6 ? (wv_OceanPosition - eye.y) / dir.y : 0.0;
  vec3 world = eye + dir * t;
  world.y = waveHeight(world.xz);
  return world;
}
#endif

