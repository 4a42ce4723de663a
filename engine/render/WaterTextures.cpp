// The water's procedural textures: two tileable normal maps of small ripples and a foam lace,
// all periodic so that scrolled maps show no seam. Built on first use like every built-in.
#include "engine/render/WaterTextures.h"

#include "engine/render/Texture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {
// A periodic value noise: lattice values on a grid of `cells` that wraps, smoothly blended.
struct TileNoise {
  int cells;
  std::vector<float> lattice;
  TileNoise(int c, uint32_t seed) : cells(c), lattice(static_cast<size_t>(c) * c) {
    uint32_t s = seed;
    for (float& v : lattice) {
      s = s * 1664525u + 1013904223u;
      v = static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
  }
  float at(int x, int y) const {
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    return lattice[static_cast<size_t>(y) * cells + x];
  }
  // u, v in lattice units; periodic over `cells`
  float sample(float u, float v) const {
    int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
    float fx = u - x, fy = v - y;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = at(x, y) + (at(x + 1, y) - at(x, y)) * fx;
    float b = at(x, y + 1) + (at(x + 1, y + 1) - at(x, y + 1)) * fx;
    return a + (b - a) * fy;
  }
};

// Octaves whose cell counts all divide the texture, so the sum tiles exactly.
std::vector<float> heightField(int size, uint32_t seed, int baseCells, int octaves) {
  std::vector<float> h(static_cast<size_t>(size) * size, 0.f);
  float amp = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    TileNoise n(baseCells << o, seed + 977u * static_cast<uint32_t>(o));
    float scale = static_cast<float>(baseCells << o) / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        h[static_cast<size_t>(y) * size + x] += amp * n.sample(x * scale, y * scale);
    total += amp;
    amp *= 0.5f;
  }
  for (float& v : h) v /= total;
  return h;
}

uint8_t byte(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(std::lround(v * 255));
}

void normalMap(Texture& t, uint32_t seed, int baseCells, float strength) {
  const int size = t.width;
  std::vector<float> h = heightField(size, seed, baseCells, 4);
  auto H = [&](int x, int y) {
    x = (x + size) % size;
    y = (y + size) % size;
    return h[static_cast<size_t>(y) * size + x];
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (H(x + 1, y) - H(x - 1, y)) * strength;
      float dy = (H(x, y + 1) - H(x, y - 1)) * strength;
      float len = std::sqrt(dx * dx + dy * dy + 1);
      uint8_t* p = t.pixel(x, y);
      p[0] = byte(-dx / len * 0.5f + 0.5f);
      p[1] = byte(-dy / len * 0.5f + 0.5f);
      p[2] = byte(1 / len * 0.5f + 0.5f);
      p[3] = 255;
    }
  t.repeat = true;
}

void foamMap(Texture& t) {
  const int size = t.width;
  std::vector<float> h = heightField(size, 4242u, 8, 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = h[static_cast<size_t>(y) * size + x];
      // lacy bands where the noise crosses its middle, thicker in the high parts
      float band = 1 - std::fabs(v - 0.55f) * 9;
      float f = band < 0 ? 0 : band;
      uint8_t* p = t.pixel(x, y);
      p[0] = p[1] = p[2] = byte(f * 0.8f + v * 0.2f);
      p[3] = byte(f);
    }
  t.repeat = true;
}
}  // namespace

void genWaterNormal0(Texture& t) { normalMap(t, 1234u, 4, 6); }
void genWaterNormal1(Texture& t) { normalMap(t, 5678u, 8, 4); }
void genWaterFoam(Texture& t) { foamMap(t); }

}  // namespace engine
