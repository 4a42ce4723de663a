// Procedural sprite bitmaps: distance functions sampled per pixel, written as white with alpha
// (or grey levels) so that one bitmap serves every colour through the image's tint.
#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui::art {

namespace {

Texture blank(int w, int h) {
  Texture t;
  t.resize(w, h);
  t.repeat = false;
  return t;
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

void put(Texture& t, int x, int y, float grey, float alpha) {
  uint8_t* p = t.pixel(x, y);
  p[0] = p[1] = p[2] = byte(grey);
  p[3] = byte(alpha);
}

/// Signed distance from a pixel centre to a rounded rectangle inset by `inset` from the bitmap.
float roundedDistance(int x, int y, int w, int h, float radius, float inset) {
  float px = x + 0.5f, py = y + 0.5f;
  float cx = std::clamp(px, inset + radius, w - inset - radius);
  float cy = std::clamp(py, inset + radius, h - inset - radius);
  return std::hypot(px - cx, py - cy) - radius;
}

float smooth(float e0, float e1, float v) {
  float t = std::clamp((v - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace

Texture roundedRect(int size, float radius) {
  Texture t = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      put(t, x, y, 1, 0.5f - roundedDistance(x, y, size, size, radius, 0));
  return t;
}

Texture softShadow(int size, float radius, float blur) {
  Texture t = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = roundedDistance(x, y, size, size, radius, blur);
      put(t, x, y, 0, 1 - smooth(-blur, blur, d));
    }
  return t;
}

Texture glossy(int size, float radius) {
  Texture t = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = roundedDistance(x, y, size, size, radius, 0);
      float up = (y + 0.5f) / size;  // rows run bottom-up, as the renderer uploads them
      float grey = 0.68f + 0.32f * up;
      // a bright rim just inside the upper edge, a darker one inside the lower
      if (d > -3 && d <= 0) grey = up > 0.5f ? 1.f : grey * 0.8f;
      put(t, x, y, grey, 0.5f - d);
    }
  return t;
}

Texture glow(int size) {
  Texture t = blank(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      float a = std::clamp(1 - d, 0.f, 1.f);
      put(t, x, y, 1, a * a);
    }
  return t;
}

Texture verticalGradient(int height, float top, float bottom) {
  Texture t = blank(4, height);
  for (int y = 0; y < height; ++y) {
    // rows run bottom-up: the last row is the top one
    float up = height > 1 ? static_cast<float>(y) / (height - 1) : 1;
    for (int x = 0; x < 4; ++x) put(t, x, y, bottom + (top - bottom) * up, 1);
  }
  return t;
}

Texture star(int size) {
  // a pixel is inside when it lies in the star polygon; 4x4 samples per pixel anti-alias it
  constexpr int kPoints = 10;
  float cx = size * 0.5f, cy = size * 0.47f, outer = size * 0.48f, inner = outer * 0.42f;
  float px[kPoints], py[kPoints];
  for (int i = 0; i < kPoints; ++i) {
    float a = std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
    float r = i % 2 ? inner : outer;
    px[i] = cx + r * std::cos(a);
    py[i] = cy + r * std::sin(a);  // rows run bottom-up: the first point is the top one
  }
  auto inside = [&](float x, float y) {
    bool in = false;
    for (int i = 0, j = kPoints - 1; i < kPoints; j = i++)
      if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
        in = !in;
    return in;
  };
  Texture t = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      put(t, x, y, 1, hits / 16.f);
    }
  return t;
}

Texture ring(int size, float thickness) {
  Texture t = blank(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float edge = std::abs(d - (r - 1 - thickness * 0.5f)) - thickness * 0.5f;
      put(t, x, y, 1, 0.5f - edge);
    }
  return t;
}

}  // namespace engine::ui::art
