// Packing of the depth-and-normals image: depth in [0, 1] over two 8-bit channels, the
// view-space normal by stereographic projection over the other two; decoding for its readers.
const float kNormalScale = 1.7777;

vec4 encodeDepthNormal(float depth, vec3 n) {
  float d = clamp(depth, 0.0, 0.99998);
  vec2 rg = fract(vec2(1.0, 255.0) * d);
  rg.x -= rg.y / 255.0;
  vec2 enc = n.xy / (max(n.z + 1.0, 1e-4) * kNormalScale) * 0.5 + 0.5;
  return vec4(rg, enc);
}

float decodeDepth(vec4 e) { return dot(e.xy, vec2(1.0, 1.0 / 255.0)); }

vec3 decodeNormal(vec4 e) {
  vec3 nn = vec3(e.zw * 2.0 * kNormalScale - kNormalScale, 1.0);
  float g = 2.0 / dot(nn, nn);
  return vec3(g * nn.xy, g - 1.0);
}
