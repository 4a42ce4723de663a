// The device-independent part of graphics devices: whole frames, screenshots and the
// image-effect calls.
#include "engine/render/GraphicsDevice.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb_image_write.h>

namespace engine {

// Runs a whole frame on this device, saves the screen image as PNG and turns image-effect blits
// into draw lists. renderFrame lends the device to the world's RenderSystem and puts the previous
// one back afterwards. The blits share one static list and go to the current device, doing nothing
// when there is none.
void GraphicsDevice::renderFrame(World& world) {
  RenderSystem& rs = world.system<RenderSystem>();
  GraphicsDevice* old = rs.device();
  rs.setDevice(this);
  rs.renderCameras();
  rs.setDevice(old);
}

bool GraphicsDevice::writePng(const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  readPixels(rgba);
  if (rgba.empty()) {
    if (error) *error = "screenshot " + path + ": the device has no image to read";
    return false;
  }
  // a window shows the frame opaque whatever its alpha holds (what blending left there): the
  // file is what the player sees, not the framebuffer's alpha
  for (size_t a = 3; a < rgba.size(); a += 4) rgba[a] = 255;
  if (!stbi_write_png(path.c_str(), width(), height(), 4, rgba.data(), width() * 4)) {
    if (error) *error = "screenshot " + path + ": cannot write the file";
    return false;
  }
  return true;
}

namespace graphics {
namespace {
// one step at a time: an effect may change its material between two blits, so each runs at once
DrawList& step() {
  static DrawList list;
  // Callers share this one list, so a step has to be executed before step() is called again, which
  // wipes it; its storage is reused.
  list.clear();
  return list;
}
bool sized(const RenderTarget& src, const RenderTarget& dst) {
  if (src.width > 0 && src.height > 0 && dst.width > 0 && dst.height > 0) return true;
  log::error("graphics: blit between render targets that have no image");
  return false;
}
}  // namespace

void blit(RenderTarget& src, RenderTarget& dst, Material& material, int pass) {
  GraphicsDevice* d = GraphicsDevice::current();
  if (!d || !material.shader() || !sized(src, dst)) return;
  if (&src == &dst) {
    log::error("graphics: an image effect drew a render target into itself; skipped");
    return;
  }
  DrawList& list = step();
  list.fullScreen(material, pass, &src, &dst);
  d->execute(list);
}
void blit(RenderTarget& src, RenderTarget& dst) {
  GraphicsDevice* d = GraphicsDevice::current();
  if (!d || !sized(src, dst)) return;
  DrawList& list = step();
  list.copy(&src, {0, 0, src.width, src.height}, &dst, {0, 0, dst.width, dst.height});
  d->execute(list);
}
}  // namespace graphics

}  // namespace engine
