/// Image post-processing: the render targets a camera's image passes through, and the two
/// operations an image effect uses in onImage(src, dst): a full-screen draw of src into dst
/// through a material (all its passes, or one), and a plain copy.
#pragma once

#include <cstdint>

namespace engine {

class Material;

/// An offscreen image with a depth buffer of `width` x `height`. The graphics device makes its
/// images when a draw list first names it, and makes them again when the size has changed.
class RenderTarget {
 public:
  int width = 0;
  int height = 0;
  // the device's objects, and the device and size they were made for
  uint32_t framebuffer = 0;
  uint32_t colorTexture = 0;
  uint32_t depthBuffer = 0;
  uint32_t gpuDevice = 0;
  int gpuWidth = 0, gpuHeight = 0;
};

namespace graphics {
/// Draws src over the whole of dst through the material, with src bound as "_MainTex";
/// pass -1 runs every pass of the shader in order.
void blit(RenderTarget& src, RenderTarget& dst, Material& material, int pass = -1);
/// Copies src into dst (scaled when the sizes differ).
void blit(RenderTarget& src, RenderTarget& dst);
}  // namespace graphics

}  // namespace engine
