// The desktop's window: SDL2 with an OpenGL 3.3 core context.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"

#include <SDL.h>
#include <fmt/format.h>

namespace engine {

namespace gl {
namespace {

// Opens a desktop window with an OpenGL 3.3 core context and hands both to the shared device code.
// createWindow fills an SdlContext step by step, so when a step fails, returning destroys the
// object and releases what was made so far. On success makeDevice takes over the object along with
// its current context.
class SdlContext final : public Context {
 public:
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ownsVideo = false;
  std::string info;
  ~SdlContext() override {
    // Teardown runs opposite to creation: the context goes before its window, and the video
    // subsystem goes last.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool isWindow() const override { return true; }
  void swap() override { SDL_GL_SwapWindow(window); }
  void makeCurrent() override { SDL_GL_MakeCurrent(window, context); }
  std::string description() const override { return info; }
};

void* sdlProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace
}  // namespace gl

std::unique_ptr<GraphicsDevice> GraphicsDevice::createWindow(std::string_view title, int width,
                                                             int height, std::string* error) {
  using namespace gl;
  auto ctx = std::make_unique<SdlContext>();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = fmt::format("SDL video: {}", SDL_GetError());
      return nullptr;
    }
    // Set only when this call started video, so closing the window leaves alone a subsystem that
    // was already running.
    ctx->ownsVideo = true;
  }
  // SDL reads these attributes while it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::string t(title);
  ctx->window =
      SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!ctx->window) {
    if (error) *error = fmt::format("SDL window: {}", SDL_GetError());
    return nullptr;
  }
  ctx->context = SDL_GL_CreateContext(ctx->window);
  if (!ctx->context) {
    if (error) *error = fmt::format("OpenGL 3.3 core context: {}", SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  int dw = width, dh = height;
  // A high-DPI window can have more pixels than the size asked for: 1280 x 720 at a scale of 2
  // gives 2560 x 1440. The device is made with the pixel size.
  SDL_GL_GetDrawableSize(ctx->window, &dw, &dh);
  ctx->info = fmt::format("SDL window {} x {}", dw, dh);
  return makeDevice(std::move(ctx), dw, dh, false, sdlProc, error);
}

}  // namespace engine
