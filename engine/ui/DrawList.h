/// UI drawing data: CPU bitmaps (sprites, the font atlas), named sprites, and the list of
/// textured, coloured quads in screen pixels that the UI builds each frame for the renderer.
/// The renderer uploads a bitmap again whenever its version changes.
#pragma once

#include "engine/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// RGBA8 pixels, rows from the bottom up (like GL textures), with a version for re-uploads.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint32_t version = 1;
  /// Filled in by the renderer: its texture for this bitmap (0 = not uploaded yet).
  uint32_t gpuTexture = 0;
  uint32_t gpuVersion = 0;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// A named region of a bitmap, as images refer to it in scene files.
struct Sprite {
  std::string name;
  const Bitmap* texture = nullptr;
  Rect uv{{0, 0}, {1, 1}};
  vec2 size{0};  // pixels

  /// The sprite registered under `name`; built-in ones: "White", "Rounded", "Circle".
  static Sprite* findAsset(std::string_view name);
};

namespace sprites {
/// Registers (or replaces) a sprite over a bitmap the registry keeps; returns the sprite.
Sprite& add(std::string_view name, Bitmap bitmap, Rect uv = {{0, 0}, {1, 1}});
/// Registers a sprite over a bitmap somebody else owns (the renderer's procedural textures).
Sprite& addShared(std::string_view name, const Bitmap* bitmap, Rect uv = {{0, 0}, {1, 1}});
Sprite* find(std::string_view name);
/// The plain white sprite that untextured images draw with.
const Sprite& white();
}  // namespace sprites

struct UIVertex {
  vec2 position;  // screen pixels, origin bottom-left
  vec2 uv;
  Color color;
};

/// A run of indices drawn with one texture.
struct DrawCommand {
  const Bitmap* texture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// Rebuilt each frame; clear() keeps the capacity, so a warm frame does not allocate.
class DrawList {
 public:
  void clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
  }
  /// A quad by its corners (bottom-left, bottom-right, top-right, top-left) and its uv rectangle.
  void quad(const vec2 (&corners)[4], const Rect& uv, Color color, const Bitmap* texture);
  /// A quad with its own uv per corner (radial fills cut sprites into triangles).
  void polygon(const vec2* points, const vec2* uvs, int count, Color color, const Bitmap* texture);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }

 private:
  void use(const Bitmap* texture, uint32_t indexCount);
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand> commands_;
};

}  // namespace engine::ui
