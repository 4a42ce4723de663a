// Textures: the registry and the procedural images the game shows (no art files anywhere).
#include "engine/render/Texture.h"

#include "engine/render/WaterTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
// Makes textures by name, on demand, and keeps them in one registry for the whole process.
// findAsset() returns a registered texture, or looks the name up in kBuiltins, creates it at the
// listed size and runs its generator. Generators write floating-point colours through setPixel(),
// which clamps and stores them as 8-bit channels. Since setPixel() does not flag a change,
// markChanged() has to follow the last pixel written.
constexpr float kPi = 3.14159265358979f;

// Built on first use, so it works during static initialisation as well. Textures are held by
// pointer, so their addresses survive a rehash when more are added.
std::unordered_map<std::string, std::unique_ptr<Texture>>& registry() {
  static std::unordered_map<std::string, std::unique_ptr<Texture>> r;
  return r;
}

// Smooth step from 0 at e0 to 1 at e1; the edges must differ. Passing them in reverse gives a
// falling edge: smooth(0.95, 0.9, r) is 1 up to r = 0.9, 0.5 at 0.925 and 0 from 0.95 on.
float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// a cheap deterministic hash for noise and star placement
uint32_t hash(uint32_t x) {
  // Unsigned overflow wraps, which the mixing relies on. Zero hashes to zero.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and stays below 1.
float hash01(uint32_t x) { return static_cast<float>(hash(x) & 0xFFFFFF) / 16777216.f; }

// signed distance-like value of a five-pointed star at (x, y) in -1..1
float starShape(float x, float y, int points, float inner) {
  float r = std::sqrt(x * x + y * y);
  // x comes first, so the angle is measured from the +y axis and one tip points along it.
  float a = std::atan2(x, y);
  float seg = 2 * kPi / points;
  // Adding eight segments keeps fmod's argument positive for negative angles. With 5 points and
  // inner 0.45, angle 0 gives t = 0 and edge 1; 36 degrees, midway between tips, gives t = 1 and
  // edge 0.45.
  float t = std::fabs(std::fmod(a + seg * 8 + seg / 2, seg) - seg / 2) / (seg / 2);  // 0 at a tip
  float edge = inner + (1 - inner) * (1 - t);
  return edge - r;  // > 0 inside
}

using Gen = void (*)(Texture&);

void genWhite(Texture& t) { t.fill({1, 1, 1, 1}); }
void genBlack(Texture& t) { t.fill({0, 0, 0, 1}); }
void genGrey(Texture& t) { t.fill({0.5f, 0.5f, 0.5f, 1}); }
void genNormal(Texture& t) { t.fill({0.5f, 0.5f, 1, 1}); }
void genChecker(Texture& t) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // Squares are 8 pixels wide; at size 64 that makes 8 per row, an even number, so the pattern
      // also alternates across the seam when tiled.
      bool on = ((x / 8) + (y / 8)) % 2 == 0;
      float v = on ? 1.f : 0.6f;
      t.setPixel(x, y, {v, v, v, 1});
    }
}
void genGradient(Texture& t) {  // bottom transparent white to top opaque white
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      t.setPixel(x, y, {1, 1, 1, static_cast<float>(y) / (t.height - 1)});
}
void genSkyGradient(Texture& t) {
  for (int y = 0; y < t.height; ++y) {
    // Dividing by height - 1 lets the last row reach exactly 1 (row 63 of 64); the height must be
    // at least 2.
    float v = static_cast<float>(y) / (t.height - 1);
    Color lo{0.02f, 0.04f, 0.12f, 1}, hi{0.25f, 0.45f, 0.8f, 1};
    for (int x = 0; x < t.width; ++x) t.setPixel(x, y, lo + (hi - lo) * v);
  }
}
void genGlow(Texture& t) {  // soft round particle
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // Samples pixel centres in -1..1, which keeps the image symmetric: at width 64 the first
      // column is -0.984 and the last 0.984.
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Squaring softens the falloff: alpha is 0.25 at half the radius and 0 from r = 1 outwards,
      // so the corners stay clear.
      float a = std::pow(std::clamp(1 - r, 0.f, 1.f), 2.f);
      t.setPixel(x, y, {1, 1, 1, a});
    }
}
void genSpark(Texture& t) {  // a bright core with four rays
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // The core ends at r = 0.4. Each ray below is 1/12 wide to either side of its axis and fades
      // towards the border; the sum can pass 1 and is clamped when written.
      float core = std::clamp(1 - r * 2.5f, 0.f, 1.f);
      float rays =
          std::clamp(1 - std::fabs(dx) * 12, 0.f, 1.f) * std::clamp(1 - std::fabs(dy), 0.f, 1.f) +
          std::clamp(1 - std::fabs(dy) * 12, 0.f, 1.f) * std::clamp(1 - std::fabs(dx), 0.f, 1.f);
      t.setPixel(x, y, {1, 1, 1, std::clamp(core + rays * 0.8f, 0.f, 1.f)});
    }
}
void genStar(Texture& t) {  // a five-pointed gold star icon, antialiased
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      // The scale and offset fit the star into the square: its +y tip lands at dy = 0.905, since
      // 0.905 * 1.05 + 0.05 is 1.
      float d = starShape(dx, dy * 1.05f + 0.05f, 5, 0.45f);
      float a = smooth(-0.03f, 0.03f, d);
      float shade = 0.8f + 0.2f * smooth(0, 0.4f, d);
      t.setPixel(x, y, {1 * shade, 0.8f * shade, 0.2f * shade, a});
    }
}
void genMedal(Texture& t, Color metal) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = smooth(0.95f, 0.9f, r);
      float rim = smooth(0.72f, 0.78f, r);
      // Scaling by 1.6 puts the +y tip near 0.59, inside the rim that starts at 0.72.
      float star = smooth(-0.03f, 0.03f, starShape(dx * 1.6f, dy * 1.6f + 0.05f, 5, 0.45f));
      // A slanted light, brightest towards -x and +y; the factor stays between 0.5 and 1.
      float light = 0.75f + 0.25f * (dy - dx) * 0.5f;
      Color c = metal * light * (1 - 0.25f * rim);
      c = c + (Color(1, 1, 1, 0) - c) * (star * 0.35f);
      // Set last, because the lighting and the blend towards white have also altered the alpha
      // channel.
      c.a = a;
      t.setPixel(x, y, c);
    }
}
void genMedalGold(Texture& t) { genMedal(t, {1, 0.78f, 0.25f, 1}); }
void genMedalSilver(Texture& t) { genMedal(t, {0.8f, 0.82f, 0.86f, 1}); }
void genMedalBronze(Texture& t) { genMedal(t, {0.8f, 0.5f, 0.25f, 1}); }
void genCircle(Texture& t) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      // The edge fades over 4 / width of the radius: at 64 that is 0.0625, or 2 pixels.
      t.setPixel(x, y, {1, 1, 1, smooth(1, 1 - 4.f / t.width, std::sqrt(dx * dx + dy * dy))});
    }
}
void genHeart(Texture& t) {  // the life icon
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = ((x + 0.5f) / t.width * 2 - 1) * 1.2f,
            dy = ((y + 0.5f) / t.height * 2 - 1) * 1.2f + 0.1f;
      float q = dx * dx + dy * dy - 0.5f;
      float v = q * q * q - dx * dx * dy * dy * dy;  // the heart curve, < 0 inside
      // Reversed edges, as the inside is negative: -0.004 is opaque, the curve itself 0.5 and
      // +0.004 clear.
      float a = smooth(0.004f, -0.004f, v);
      t.setPixel(x, y, {0.95f, 0.2f, 0.3f, a});
    }
}
void genBolt(Texture& t) {  // the energy icon: a lightning bolt polygon
  const vec2 p[] = {{0.1f, 0.95f},   {-0.45f, -0.05f}, {-0.05f, -0.05f},
                    {-0.2f, -0.95f}, {0.5f, 0.15f},    {0.08f, 0.15f}};
  const int n = 6;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      vec2 q((x + 0.5f) / t.width * 2 - 1, (y + 0.5f) / t.height * 2 - 1);
      // Even-odd test: each polygon edge crossed by a ray towards +x flips the result. Horizontal
      // edges fail the first condition, so the division by their zero height is never reached.
      // Alpha is 0 or 1, with no soft edge.
      bool in = false;
      for (int i = 0, j = n - 1; i < n; j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
          in = !in;
      t.setPixel(x, y, {1, 0.9f, 0.2f, in ? 1.f : 0.f});
    }
}
void genCoin(Texture& t) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float dx = (x + 0.5f) / t.width * 2 - 1, dy = (y + 0.5f) / t.height * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = smooth(0.95f, 0.9f, r);
      // A rising edge times a falling one leaves a band, full from r = 0.65 to 0.7, which is then
      // darkened by 30 percent.
      float ring = smooth(0.6f, 0.65f, r) * smooth(0.75f, 0.7f, r);
      Color c{1, 0.8f, 0.2f, a};
      c = c * (1 - 0.3f * ring);
      c.a = a;
      t.setPixel(x, y, c);
    }
}
void genStarField(Texture& t) {  // sparse stars of varied brightness on black, tiling
  t.fill({0, 0, 0, 1});
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // Multiplying by an odd constant modulo 2^32 keeps the seeds of different pixels different,
      // and the same sky comes out on each run.
      uint32_t h = static_cast<uint32_t>(y * t.width + x) * 2654435761u;
      float r = hash01(h);
      // Keeps about 0.6 percent of the pixels, some 1,570 stars at 512 x 512. Brightness and tint
      // hash altered seeds, since r itself is above 0.994 for every star.
      if (r > 0.994f) {
        float b = 0.4f + 0.6f * hash01(h ^ 0x9e3779b9u);
        float tint = hash01(h + 17);
        t.setPixel(x, y, {b * (0.85f + 0.15f * tint), b * 0.9f, b * (1 - 0.15f * tint), 1});
      }
    }
}
void genNoise(Texture& t) {  // smooth value noise, tiling
  const int cell = 16;
  int cw = std::max(t.width / cell, 1), ch = std::max(t.height / cell, 1);
  // Wraps lattice coordinates so opposite borders share values. At width 128 there are 8 cells: x
  // = 127 lies in cell 7 and blends towards cell 8, which wraps to 0. Seamless tiling needs sizes
  // that are multiples of 16.
  auto at = [&](int cx, int cy) {
    return hash01(static_cast<uint32_t>(((cy % ch + ch) % ch) * 7919 + ((cx % cw + cw) % cw)));
  };
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
      int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      // The smoothed weights flatten out at the lattice points, hiding the creases that plain
      // linear blending would show.
      float u = smooth(0, 1, fx - ix), v = smooth(0, 1, fy - iy);
      float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
      float n = (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
      t.setPixel(x, y, {n, n, n, 1});
    }
}
void genCaustics(Texture& t) {  // bright wavy cells for the underwater light pattern, tiling
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // One full turn across the image; u and v are only multiplied by whole numbers inside the
      // sines, so the pattern meets itself at the borders. Fractional factors there would leave a
      // seam.
      float u = 2 * kPi * x / t.width, v = 2 * kPi * y / t.height;
      float s = std::sin(u * 3 + std::sin(v * 2) * 1.5f) +
                std::sin(v * 3 + std::sin(u * 2) * 1.5f) + std::sin((u + v) * 2);
      // Bright where the waves cancel: s = 0 gives 1, s = 0.5 gives 0.7^4 = 0.24, and beyond about
      // 1.67 it is black.
      float c = std::pow(std::clamp(1 - std::fabs(s) * 0.6f, 0.f, 1.f), 4.f);
      t.setPixel(x, y, {c, c, c, 1});
    }
}

// A texture that can be made by name; size is both its width and its height.
struct Builtin {
  const char* name;
  int size;
  Gen gen;
};
const Builtin kBuiltins[] = {
    {"White", 4, genWhite},
    {"Black", 4, genBlack},
    {"Grey", 4, genGrey},
    {"Bump", 4, genNormal},
    {"Checker", 64, genChecker},
    {"Gradient", 64, genGradient},
    {"SkyGradient", 64, genSkyGradient},
    {"Glow", 64, genGlow},
    {"Spark", 64, genSpark},
    {"Star", 64, genStar},
    {"MedalGold", 128, genMedalGold},
    {"MedalSilver", 128, genMedalSilver},
    {"MedalBronze", 128, genMedalBronze},
    {"Circle", 64, genCircle},
    {"IconLife", 64, genHeart},
    {"IconEnergy", 64, genBolt},
    {"IconCoin", 64, genCoin},
    {"StarField", 512, genStarField},
    {"Noise", 128, genNoise},
    {"Caustics", 256, genCaustics},
    {"OceanNormal0", 256, genWaterNormal0},
    {"OceanNormal1", 256, genWaterNormal1},
    {"OceanFoam", 256, genWaterFoam},
};
}  // namespace

// Discards the old pixels and leaves transparent black; negative sizes become 0. The cast comes
// first so that the product is computed in size_t, not int.
void Texture::resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  markChanged();
}

// Pixels outside the image are ignored. Channels are clamped and rounded, so 0.5 is stored as 128.
// Call markChanged() after a batch of direct writes.
void Texture::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = pixel(x, y);
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.f, 1.f) * 255));
}

Color Texture::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color(0);
  const uint8_t* p = pixel(x, y);
  return Color(p[0], p[1], p[2], p[3]) / 255.f;
}

void Texture::fill(Color c) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) setPixel(x, y, c);
  markChanged();
}

// Lists the table's names in order without generating any image; textures added through create()
// do not appear.
const std::vector<std::string>& Texture::builtinNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Builtin& b : kBuiltins) n.push_back(b.name);
    return n;
  }();
  return names;
}

Texture* Texture::findAsset(std::string_view name) {
  auto& r = registry();
  // The registry is searched first, so a generator runs only on the first request, and a texture
  // already created under a built-in name takes its place.
  if (auto it = r.find(std::string(name)); it != r.end()) return it->second.get();
  for (const Builtin& b : kBuiltins)
    if (name == b.name) {
      Texture& t = create(name, b.size, b.size);
      b.gen(t);
      // Needed after the generator, because the change flagged by create() was for the blank
      // image.
      t.markChanged();
      return &t;
    }
  return nullptr;
}

// An existing name reuses the same object: pointers to it stay valid, but its pixels are cleared
// and its size replaced.
Texture& Texture::create(std::string_view name, int w, int h) {
  auto& slot = registry()[std::string(name)];
  if (!slot) slot = std::make_unique<Texture>();
  slot->name = std::string(name);
  slot->resize(w, h);
  return *slot;
}

}  // namespace engine
