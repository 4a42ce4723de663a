// The secondary weapons' icons, drawn by code into named textures that UI images and the
// arsenal's `icon` fields name ("IconMissile", "IconLaser", ...): each a bright glyph on a dark
// round badge, so it reads over the sea and over the HUD's own panels alike.
#include "engine/render/Texture.h"
#include "game/content/Content.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace shmup {

namespace {

using engine::Color;
using engine::vec2;

constexpr int kSize = 64;
/// Badge units (-1..1 across the glyph's area) to pixels, for `cover`.
constexpr float kUnit = kSize * 0.5f - 6;

float segment(vec2 p, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
  return glm::length(p - (a + ab * t));
}

/// Coverage of a shape given by its signed distance in pixels (negative inside), anti-aliased.
float cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

Color over(Color dst, Color src, float a) {
  a *= src.a;
  Color out = dst * (1 - a) + src * a;
  out.a = dst.a + a * (1 - dst.a);
  return out;
}

/// Paints the badge, then the glyph: `glyph(p, a)` answers a colour and its coverage `a` for a
/// point in badge units (y up).
void paint(const char* name, Color rim, const std::function<Color(vec2, float&)>& glyph) {
  engine::Texture& t = engine::Texture::create(name, kSize, kSize);
  t.repeat = false;
  const float half = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      vec2 px(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
      float r = glm::length(px);
      Color c(0, 0, 0, 0);
      c = over(c, rim, cover(r - (half - 1)));
      c = over(c, Color(0.04f, 0.07f, 0.14f, 0.92f), cover(r - (half - 4)));
      float a = 0;
      Color g = glyph(px / kUnit, a);
      c = over(c, g, a);
      t.setPixel(x, y, c);
    }
  t.markChanged();
}

}  // namespace

void registerGameIcons() {
  static bool registered = false;
  if (registered) return;
  registered = true;

  // a missile climbing to the right with a flame behind it
  paint("IconMissile", Color(1, 0.6f, 0.2f, 1), [](vec2 p, float& a) {
    vec2 tail(-0.55f, -0.55f), nose(0.5f, 0.5f);
    float body = segment(p, tail, nose) * kUnit - 5;
    float fins = std::min(segment(p, {-0.45f, -0.2f}, {-0.2f, -0.45f}) * kUnit - 2.5f,
                          segment(p, {-0.62f, -0.1f}, {-0.1f, -0.62f}) * kUnit - 2.f);
    float flame = segment(p, {-0.85f, -0.85f}, tail) * kUnit - 3.5f;
    if (cover(body) > 0 || cover(fins) > 0) {
      a = std::max(cover(body), cover(fins));
      return Color(0.95f, 0.95f, 1, 1);
    }
    a = cover(flame);
    return Color(1, 0.55f, 0.1f, 1);
  });
  // a beam straight up from a muzzle, with its glow
  paint("IconLaser", Color(0.3f, 0.9f, 1, 1), [](vec2 p, float& a) {
    float d = std::abs(p.x) * kUnit;
    float beam = p.y > -0.55f ? d - 2.5f : 99.f;
    float glow = p.y > -0.55f ? d - 7.f : 99.f;
    float muzzle = glm::length(p - vec2(0, -0.6f)) * kUnit - 7;
    if (cover(beam) > 0 || cover(muzzle) > 0) {
      a = std::max(cover(beam), cover(muzzle));
      return Color(0.9f, 1, 1, 1);
    }
    a = cover(glow) * 0.55f;
    return Color(0.2f, 0.85f, 1, 1);
  });
  // a ship inside its shield bubble
  paint("IconForceField", Color(0.55f, 0.55f, 1, 1), [](vec2 p, float& a) {
    float r = glm::length(p);
    float shell = std::abs(r - 0.72f) * kUnit - 3;
    float ship = std::min(segment(p, {0, 0.3f}, {0, -0.25f}) * kUnit - 4,
                          segment(p, {-0.3f, -0.2f}, {0.3f, -0.2f}) * kUnit - 3);
    if (cover(ship) > 0) {
      a = cover(ship);
      return Color(1, 1, 1, 1);
    }
    a = std::max(cover(shell), r < 0.72f ? 0.25f : 0.f);
    return Color(0.5f, 0.6f, 1, 1);
  });
  // a blade pointing up with its guard and grip
  paint("IconSpear", Color(0.85f, 0.85f, 0.9f, 1), [](vec2 p, float& a) {
    // the blade narrows from 0.22 wide at its base to a point at the top
    float w = 0.22f * std::clamp((0.85f - p.y) / 1.05f, 0.f, 1.f);
    float blade = (p.y > -0.2f && p.y < 0.85f) ? (std::abs(p.x) - w) * kUnit : 99.f;
    float guard = segment(p, {-0.4f, -0.25f}, {0.4f, -0.25f}) * kUnit - 3;
    float grip = segment(p, {0, -0.3f}, {0, -0.75f}) * kUnit - 3;
    if (cover(blade) > 0) {
      a = cover(blade);
      return Color(0.92f, 0.96f, 1, 1);
    }
    a = std::max(cover(guard), cover(grip));
    return Color(1, 0.75f, 0.25f, 1);
  });
  // rings of energy spreading from a core
  paint("IconRing", Color(0.4f, 1, 0.5f, 1), [](vec2 p, float& a) {
    float r = glm::length(p);
    float core = r * kUnit - 5;
    float rings = std::min(std::abs(r - 0.45f), std::abs(r - 0.8f)) * kUnit - 2.5f;
    a = std::max(cover(core), cover(rings));
    return cover(core) > 0 ? Color(1, 1, 1, 1) : Color(0.45f, 1, 0.55f, 1);
  });
  // a broad beam from a heavy barrel
  paint("IconCannon", Color(1, 0.3f, 0.55f, 1), [](vec2 p, float& a) {
    float beam = p.y > -0.2f ? std::abs(p.x) * kUnit - 7 : 99.f;
    float core = p.y > -0.2f ? std::abs(p.x) * kUnit - 2.5f : 99.f;
    float barrel = std::max(std::abs(p.x) - 0.42f, std::abs(p.y + 0.52f) - 0.3f) * kUnit;
    if (cover(core) > 0) {
      a = cover(core);
      return Color(1, 0.95f, 1, 1);
    }
    if (cover(barrel) > 0) {
      a = cover(barrel);
      return Color(0.75f, 0.78f, 0.85f, 1);
    }
    a = cover(beam);
    return Color(1, 0.3f, 0.6f, 1);
  });
}

}  // namespace shmup
