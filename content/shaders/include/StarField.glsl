// The star field's colour at a point of the view (v_uv 0..1): two layers of the star texture
// scrolled by "_Offset", square on any screen by "_Resolution", each star cell twinkling at its
// own phase. Shared by the post effect and the background pass so both show the same sky.
uniform sampler2D _StarTex;
uniform vec4 _Offset;
uniform vec4 _Resolution;
uniform float _Brightness;
uniform vec4 _Time;

vec3 starField(vec2 viewUv) {
  vec2 aspect = vec2(_Resolution.x / max(_Resolution.y, 1.0), 1.0);
  vec2 uv = viewUv * aspect * 1.5 + _Offset.xy;
  // at the window sizes the game opens the field is magnified: its top level is what a mipmapped
  // read would pick, without finding the level per pixel
  vec3 s0 = textureLod(_StarTex, uv, 0.0).rgb;
  vec3 s1 = textureLod(_StarTex, uv * 0.55 + vec2(0.37, 0.61), 0.0).rgb * 0.6;
  float phase = fract(sin(dot(floor(uv * 64.0), vec2(12.9898, 78.233))) * 43758.5453);
  float twinkle = 0.65 + 0.35 * sin(_Time.y * (1.5 + 2.0 * phase) + phase * 6.2831);
  return (s0 * twinkle + s1) * _Brightness;
}
