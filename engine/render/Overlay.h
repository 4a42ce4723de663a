/// Overlay: the 2D drawing interface the UI draws through, after every camera of the frame.
/// Coloured, textured triangles in screen pixels (origin bottom-left) with a scissor rectangle;
/// painters are only called when something is actually drawn (never in plain headless runs).
///
///   int id = engine::overlays::add(world, [&](engine::Painter2D& p) {
///     tex = p.uploadTexture(tex, bitmap.width, bitmap.height, bitmap.rgba.data());
///     p.setScissor(0, 0, p.width(), p.height());
///     p.draw(vertices.data(), vertices.size(), indices.data(), indices.size(), tex);
///   });
#pragma once

#include "engine/math/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class World;

/// One corner of a 2D triangle; the same layout as the UI's own vertex (position, uv, colour).
struct Vertex2D {
  vec2 position;  // screen pixels, origin bottom-left
  vec2 uv;
  Color color;
};

enum class Style2D {
  Image,  // texture x vertex colour
  Text,   // vertex colour, alpha x the texture's alpha (glyph coverage)
};

/// What an overlay paints with. Texture 0 stands for plain white.
class Painter2D {
 public:
  virtual ~Painter2D() = default;
  /// The size of the image being drawn, in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  /// Uploads RGBA8 pixels (rows from the bottom up) into `texture`, or a new texture when it
  /// is 0 or no longer valid; returns the texture to draw with.
  virtual uint32_t uploadTexture(uint32_t texture, int width, int height, const uint8_t* rgba) = 0;
  virtual void deleteTexture(uint32_t texture) = 0;
  /// False for a texture this painter no longer holds (its context was lost and rebuilt):
  /// upload its pixels again before drawing with it.
  virtual bool holds(uint32_t texture) const { return texture != 0; }
  /// Limits drawing to a rectangle in pixels (bottom-left origin) until changed.
  virtual void setScissor(int x, int y, int width, int height) = 0;
  virtual void clearScissor() = 0;
  /// Triangles (three indices each) in screen pixels, alpha-blended over the image.
  virtual void draw(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                    size_t indexCount, uint32_t texture, Style2D style = Style2D::Image) = 0;
};

namespace overlays {
using Paint = std::function<void(Painter2D&)>;
/// Registers a painter in the world's renderer; lower `order` paints first. Returns an id.
int add(World& world, Paint paint, int order = 0);
void remove(World& world, int id);
}  // namespace overlays

}  // namespace engine
