// The context-neutral half of making a device: the GL entry points through the context's own
// loader, the device's first resources, and the device that image effects draw with.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"

#include <fmt/format.h>

namespace engine {

namespace gl {
namespace {

GraphicsDevice*& currentDevice() {
  static GraphicsDevice* d = nullptr;
  return d;
}

}  // namespace

std::unique_ptr<GraphicsDevice> makeDevice(std::unique_ptr<Context> ctx, int w, int h, bool gles,
                                           void* (*proc)(const char*), std::string* error) {
  const char* missing = nullptr;
  if (!load(proc, &missing)) {
    if (error) *error = fmt::format("OpenGL entry point {} is missing", missing ? missing : "?");
    return nullptr;
  }
  auto d = std::make_unique<GlDevice>(std::move(ctx), w, h, gles);
  if (!d->init(error)) return nullptr;
  return d;
}
void setCurrent(GraphicsDevice* d) { currentDevice() = d; }
GraphicsDevice* getCurrent() { return currentDevice(); }

}  // namespace gl

GraphicsDevice* GraphicsDevice::current() { return gl::getCurrent(); }

}  // namespace engine
