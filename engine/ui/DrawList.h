/// UI drawing data: CPU textures (sprites, the font atlas), named sprites, and the list of
/// textured, coloured quads in screen pixels that the UI builds each frame for the renderer.
/// The renderer uploads a bitmap again whenever its version changes.
#pragma once

#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// A blank (transparent) texture of that size, clamped at its edges as UI images want.
Texture blankTexture(int width, int height);

/// A named region of a texture, as images refer to it in scene files.
struct Sprite {
  std::string name;
  const Texture* texture = nullptr;
  Rect uv{{0, 0}, {1, 1}};
  vec2 size{0};  // pixels
  /// Nine-slice borders in pixels (left, bottom, right, top): corners keep their size and only
  /// the middle stretches, so rounded panels stay round at any size. Zero stretches it whole.
  vec4 border{0};

  /// The sprite registered under `name` (built-in ones: "White", "Rounded", "Circle" and the
  /// procedural art: "Panel", "Pill", "Glossy", "Shadow", "Glow", "GradientV", "Star", "Ring"),
  /// else the whole of the renderer's texture of that name; nullptr when there is neither.
  static Sprite* findAsset(std::string_view name);
};

namespace sprites {
/// Registers (or replaces) a sprite over a texture the registry keeps; returns the sprite.
Sprite& add(std::string_view name, Texture bitmap, Rect uv = {{0, 0}, {1, 1}});
/// Registers a sprite over a texture somebody else owns (the renderer's procedural textures).
Sprite& addShared(std::string_view name, const Texture* bitmap, Rect uv = {{0, 0}, {1, 1}});
Sprite* find(std::string_view name);
/// The plain white sprite that untextured images draw with.
const Sprite& white();
}  // namespace sprites

/// Screen pixels from the bottom-left corner, uv, colour: the renderer's 2D vertex as it is.
using UIVertex = Vertex2D;

/// A run of indices drawn with one texture.
struct DrawCommand {
  const Texture* texture = nullptr;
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
  void quad(const vec2 (&corners)[4], const Rect& uv, Color color, const Texture* texture);
  /// A quad with its own uv per corner (radial fills cut sprites into triangles).
  void polygon(const vec2* points, const vec2* uvs, int count, Color color, const Texture* texture);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }

 private:
  void use(const Texture* texture, uint32_t indexCount);
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand> commands_;
};

}  // namespace engine::ui
