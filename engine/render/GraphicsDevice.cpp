// The device-independent part of graphics devices: screenshots and the image-effect calls.
#include "engine/render/GraphicsDevice.h"

#include "engine/core/Log.h"
#include "engine/render/ImageEffects.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb_image_write.h>

namespace engine {

bool GraphicsDevice::writePng(const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  readPixels(rgba);
  if (rgba.empty()) {
    if (error) *error = "screenshot " + path + ": the device has no image to read";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width(), height(), 4, rgba.data(), width() * 4)) {
    if (error) *error = "screenshot " + path + ": cannot write the file";
    return false;
  }
  return true;
}

namespace graphics {
void blit(RenderTarget& src, RenderTarget& dst, Material& material, int pass) {
  if (GraphicsDevice* d = GraphicsDevice::current()) d->blit(src, dst, &material, pass);
}
void blit(RenderTarget& src, RenderTarget& dst) {
  if (GraphicsDevice* d = GraphicsDevice::current()) d->blit(src, dst, nullptr, -1);
}
}  // namespace graphics

}  // namespace engine
