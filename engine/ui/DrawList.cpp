/*
 * Keeps named sprites and the textures made for them in one registry, filled on first use, and
 * gathers the UI's triangles into runs by texture. Lookups go by name, and findAsset() falls back
 * to a whole texture, which it registers as a sprite. quad() and polygon() call use() before they
 * append indices, since use() takes a new run's start from the current index count.
 */
#include "engine/ui/DrawList.h"

#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine::ui {

namespace {

// Sprites point at textures by raw pointer, so both are held by unique_ptr: their addresses stay
// put while the containers grow.
struct Registry {
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  std::vector<std::unique_ptr<Texture>> textures;
};

Texture roundedTexture(int size, float radius) {
  Texture b = blankTexture(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // distance outside the inner rectangle, anti-aliased over one pixel
      float cx = std::clamp(x + 0.5f, radius, size - radius);
      float cy = std::clamp(y + 0.5f, radius, size - radius);
      // With size 32 and radius 8, corner pixel (0, 0) clamps to (8, 8), giving d = 10.6 - 8 = 2.6
      // and alpha 0; edge pixel (0, 16) gives d = -0.5 and alpha 1. A radius of half the size
      // clamps every pixel to the centre, which makes a circle.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
      float a = std::clamp(0.5f - d, 0.f, 1.f);
      uint8_t* p = b.pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
    }
  return b;
}

Registry& registry() {
  // Allocated once and never deleted, so sprite pointers stay valid even while statics are
  // destroyed at exit.
  static Registry* r = [] {
    auto* reg = new Registry;
    Texture white = blankTexture(4, 4);
    std::fill(white.rgba.begin(), white.rgba.end(), 255);
    auto own = [&](const char* name, Texture b, float border = 0) {
      b.name = name;
      reg->textures.push_back(std::make_unique<Texture>(std::move(b)));
      auto s = std::make_unique<Sprite>();
      s->name = name;
      s->texture = reg->textures.back().get();
      s->size = vec2(s->texture->width, s->texture->height);
      s->border = vec4(border);
      // sample the centre of the white bitmap so filtering never reaches an edge
      if (std::string_view(name) == "White") s->uv = {{0.25f, 0.25f}, {0.75f, 0.75f}};
      reg->sprites[name] = std::move(s);
    };
    own("White", std::move(white));
    own("Rounded", roundedTexture(32, 8));
    own("Circle", roundedTexture(64, 32));
    own("Panel", art::roundedRect(64, 22), 28);
    own("Pill", art::roundedRect(64, 31), 31);
    own("Glossy", art::glossy(64, 18), 24);
    own("Shadow", art::softShadow(96, 24, 14), 44);
    own("Glow", art::glow(128));
    own("GradientV", art::verticalGradient(256, 1, 0.35f));
    own("Star", art::star(96));
    own("Ring", art::ring(96, 6));
    return reg;
  }();
  return *r;
}

}  // namespace

Texture blankTexture(int width, int height) {
  Texture t;
  t.resize(width, height);
  t.repeat = false;
  return t;
}

Sprite* Sprite::findAsset(std::string_view name) {
  // A registered sprite hides a texture of the same name.
  if (Sprite* s = sprites::find(name)) return s;
  if (Texture* t = Texture::findAsset(name)) return &sprites::addShared(name, t);
  return nullptr;
}

namespace sprites {

Sprite& addShared(std::string_view name, const Texture* bitmap, Rect uv) {
  // An existing sprite is rewritten in place, so pointers to it stay valid and see the new
  // texture.
  auto& slot = registry().sprites[std::string(name)];
  if (!slot) slot = std::make_unique<Sprite>();
  slot->name = std::string(name);
  slot->texture = bitmap;
  slot->uv = uv;
  slot->size = bitmap ? vec2(bitmap->width, bitmap->height) * uv.size() : vec2(0);
  return *slot;
}

Sprite& add(std::string_view name, Texture bitmap, Rect uv) {
  auto& reg = registry();
  // A replaced sprite's earlier texture stays in the list, so whatever still points at it remains
  // valid.
  reg.textures.push_back(std::make_unique<Texture>(std::move(bitmap)));
  return addShared(name, reg.textures.back().get(), uv);
}

Sprite* find(std::string_view name) {
  auto& reg = registry();
  auto it = reg.sprites.find(name);
  return it == reg.sprites.end() ? nullptr : it->second.get();
}

const Sprite& white() {
  // Looked up once: registry() has added "White" before find() searches, and replacing a sprite
  // keeps its address.
  static const Sprite* w = find("White");
  return *w;
}

}  // namespace sprites

void DrawList::use(const Texture* texture, uint32_t indexCount) {
  // Only the last run can be extended, which keeps the drawing order: textures A, B, A make three
  // commands. Two quads of one texture share a run of 12 indices, and the next texture starts at
  // firstIndex 12.
  if (commands_.empty() || commands_.back().texture != texture) {
    DrawCommand c;
    c.texture = texture;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(c);
  }
  commands_.back().indexCount += indexCount;
}

void DrawList::quad(const vec2 (&corners)[4], const Rect& uv, Color color, const Texture* texture) {
  use(texture, 6);
  // Indices count from the start of the whole vertex list: a second quad has base 4 and adds 4, 5,
  // 6, 4, 6, 7.
  auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({corners[0], {uv.min.x, uv.min.y}, color});
  vertices_.push_back({corners[1], {uv.max.x, uv.min.y}, color});
  vertices_.push_back({corners[2], {uv.max.x, uv.max.y}, color});
  vertices_.push_back({corners[3], {uv.min.x, uv.max.y}, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
}

void DrawList::polygon(const vec2* points, const vec2* uvs, int count, Color color,
                       const Texture* texture) {
  // Returns before use(), so no run is opened or lengthened without indices to fill it.
  if (count < 3) return;
  // Must equal what the fan below appends: 5 points give 3 triangles and 9 indices, (0, 1, 2), (0,
  // 2, 3) and (0, 3, 4) from base.
  use(texture, static_cast<uint32_t>(count - 2) * 3);
  auto base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < count; ++i) vertices_.push_back({points[i], uvs[i], color});
  // convex fan from the first point
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<uint32_t>(i));
    indices_.push_back(base + static_cast<uint32_t>(i) + 1);
  }
}

}  // namespace engine::ui
