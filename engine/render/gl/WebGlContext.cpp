// The browser's window: a WebGL 2 context on the page's canvas (GLSL ES 3.00 shaders). The
// page shows the image itself once a frame returns to the browser, so there is nothing to swap.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"

#include <emscripten/html5.h>
#include <fmt/format.h>

namespace engine {

namespace gl {
namespace {

// Creates a WebGL 2 context on one fixed canvas and passes it to the shared device code as an
// OpenGL ES device. createWindow ignores the title and size it is given and takes the size from
// the canvas, while createOffscreen always refuses. The context object owns the handle, so an
// early return destroys a context that was already created.
constexpr const char* kCanvas = "#canvas";

class WebGlContext final : public Context {
 public:
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::string info;
  ~WebGlContext() override {
    if (context) emscripten_webgl_destroy_context(context);
  }
  bool isWindow() const override { return true; }
  void swap() override {}
  void makeCurrent() override { emscripten_webgl_make_context_current(context); }
  std::string description() const override { return info; }
};

void* webglProc(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace
}  // namespace gl

std::unique_ptr<GraphicsDevice> GraphicsDevice::createOffscreen(int, int, std::string* error,
                                                                bool) {
  if (error) *error = "the browser version draws only on its page";
  return nullptr;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::createWindow(std::string_view, int, int,
                                                             std::string* error) {
  using namespace gl;
  EmscriptenWebGLContextAttributes attrs;
  // Fills in the defaults and so has to come first; it would overwrite the choices made below.
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // The device shows its own framebuffer by a blit, and OpenGL ES 3.0 rejects a blit into a
  // multisampled target.
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  auto ctx = std::make_unique<WebGlContext>();
  ctx->context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (ctx->context <= 0) {
    if (error) *error = "this browser offers no WebGL 2";
    // A failure can be a negative code, which the destructor's nonzero test would take for a live
    // context.
    ctx->context = 0;
    return nullptr;
  }
  // Creating a context does not make it current, and makeDevice requires a current one.
  if (emscripten_webgl_make_context_current(ctx->context) != EMSCRIPTEN_RESULT_SUCCESS) {
    if (error) *error = "the WebGL 2 context cannot be made current";
    return nullptr;
  }
  int w = 1, h = 1;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  ctx->info = fmt::format("WebGL 2 canvas {} x {}", w, h);
  return makeDevice(std::move(ctx), w, h, true, webglProc, error);
}

}  // namespace engine
