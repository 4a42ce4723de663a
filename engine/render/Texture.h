/// Texture: RGBA8 pixels by name, rows from the bottom up, made by the project's own code
/// (procedural icons, medals, stars, gradients, the star field) or at run time. The registry
/// owns them; the renderer uploads a texture again whenever its `version` changes.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RenderTarget;

class Texture {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool linearFilter = true;
  bool repeat = true;  // wrap mode: repeat, else clamp
  uint32_t version = 1;
  /// Set: the renderer samples this target's colour image instead of `rgba`.
  const RenderTarget* renderTarget = nullptr;

  void resize(int w, int h);
  uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
  void setPixel(int x, int y, Color c);
  Color getPixel(int x, int y) const;
  void fill(Color c);
  void markChanged() { ++version; }

  /// A registered texture; the procedural ones are built on first use.
  static Texture* findAsset(std::string_view name);
  /// A new (or the existing) texture of that name, w x h, transparent black.
  static Texture& create(std::string_view name, int w, int h);
  /// Names of the procedural textures.
  static const std::vector<std::string>& builtinNames();

  // the renderer's copy
  mutable uint32_t gpuTexture = 0, gpuVersion = 0, gpuDevice = 0;
};

}  // namespace engine
