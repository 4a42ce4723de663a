// The scene's lights as every lit shader reads them: the ambient colour, then up to eight
// lights, directional (position w = 0, xyz its direction) or point (w = 1, range in the
// colour's alpha, fading with the square of the distance left).
uniform vec4 _AmbientColor;
uniform vec4 _CameraPos;
uniform float _LightCount;
uniform vec4 _LightPosition[8];
uniform vec4 _LightColor[8];

// Light i seen from `world`: the unit direction towards it in `l`; returns its falloff.
float sceneLight(int i, vec3 world, out vec3 l) {
  vec4 lp = _LightPosition[i];
  if (lp.w == 0.0) {
    l = -normalize(lp.xyz);
    return 1.0;
  }
  vec3 d = lp.xyz - world;
  float dist = length(d);
  l = d / max(dist, 1e-5);
  float atten = clamp(1.0 - dist / max(_LightColor[i].a, 1e-5), 0.0, 1.0);
  return atten * atten;
}

// The glossy highlight of a light from `l` on a surface facing `n`, seen from `toEye`.
float sceneHighlight(vec3 n, vec3 l, vec3 toEye, float gloss) {
  return pow(max(dot(n, normalize(l + toEye)), 0.0), 8.0 + 120.0 * gloss) * gloss;
}

// Every light of the scene on a surface at `world` facing `n` (unit length), seen from the
// camera: `diffuse` is the light it receives, the ambient light included, and `highlight` the
// glossy light it sends back; a light behind the surface gives no highlight.
void sceneLighting(vec3 world, vec3 n, float gloss, out vec3 diffuse, out vec3 highlight) {
  vec3 toEye = normalize(_CameraPos.xyz - world);
  diffuse = _AmbientColor.rgb;
  highlight = vec3(0.0);
  int count = int(_LightCount);
  for (int i = 0; i < 8; ++i) {
    if (i >= count) break;
    vec3 l;
    float atten = sceneLight(i, world, l);
    float diff = max(dot(n, l), 0.0);
    vec3 light = _LightColor[i].rgb * atten;
    diffuse += diff * light;
    highlight += sceneHighlight(n, l, toEye, gloss) * step(0.0001, diff) * light;
  }
}
