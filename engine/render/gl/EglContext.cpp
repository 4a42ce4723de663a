// The offscreen context: EGL surfaceless (Mesa llvmpipe), no display server needed.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

namespace engine {

namespace gl {
namespace {

// Opens an EGL display on the surfaceless platform, makes a GL 3.3 core or GLES 3 context on it
// and hands that to makeDevice, which loads the entry points and builds the renderer. The context
// owns the display, so each early return of createOffscreen releases through the destructor
// whatever was opened so far. No EGL surface exists: swap does nothing, and the image lives in the
// device's own framebuffer.
class EglContext final : public Context {
 public:
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string info;
  // Unbinds first, because EGL puts off destroying a context that is still current; the display
  // goes last, since the other calls need it.
  ~EglContext() override {
    if (display != EGL_NO_DISPLAY) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
      eglTerminate(display);
    }
  }
  bool isWindow() const override { return false; }
  void swap() override {}
  void makeCurrent() override { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
  std::string description() const override { return info; }
};

void* eglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// eglGetError reports on the latest EGL call alone, so call this straight after the failure.
std::string eglError(const char* what) {
  return fmt::format("{} failed (EGL error 0x{:x})", what, eglGetError());
}

}  // namespace
}  // namespace gl

std::unique_ptr<GraphicsDevice> GraphicsDevice::createOffscreen(int width, int height,
                                                                std::string* error, bool wantGles) {
  using namespace gl;
  // Both limits are inclusive: 1 and 16384 pass, 0 and 16385 are refused before EGL is touched.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error)
      *error = fmt::format("offscreen size {} x {} is out of range (1 to 16384)", width, height);
    return nullptr;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    if (error) *error = "EGL has no eglGetPlatformDisplayEXT (no EGL_EXT_platform_base)";
    return nullptr;
  }
  auto ctx = std::make_unique<EglContext>();
  ctx->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (ctx->display == EGL_NO_DISPLAY) {
    if (error) *error = "no EGL surfaceless display (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(ctx->display, &major, &minor)) {
    if (error) *error = eglError("eglInitialize");
    // The display was not initialized, so clearing the field makes the destructor skip its EGL
    // calls.
    ctx->display = EGL_NO_DISPLAY;
    return nullptr;
  }
  bool gles = false;
  const EGLint coreAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                3,
                                EGL_CONTEXT_MINOR_VERSION,
                                3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
  if (!wantGles && eglBindAPI(EGL_OPENGL_API))
    ctx->context = eglCreateContext(ctx->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, coreAttribs);
  // Reached both when GLES was asked for and when desktop GL failed.
  if (ctx->context == EGL_NO_CONTEXT) {
    // a driver without desktop GL may still offer GLES 3
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    if (eglBindAPI(EGL_OPENGL_ES_API))
      ctx->context = eglCreateContext(ctx->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, esAttribs);
    gles = true;
  }
  if (ctx->context == EGL_NO_CONTEXT) {
    if (error) *error = eglError("eglCreateContext (GL 3.3 core or GLES 3.0, no config)");
    return nullptr;
  }
  // Must come before makeDevice, whose init already issues GL calls.
  if (!eglMakeCurrent(ctx->display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->context)) {
    if (error) *error = eglError("eglMakeCurrent (surfaceless)");
    return nullptr;
  }
  const char* vendor = eglQueryString(ctx->display, EGL_VENDOR);
  ctx->info = fmt::format("EGL {}.{} surfaceless ({}){}", major, minor, vendor ? vendor : "?",
                          gles ? ", GLES" : "");
  return makeDevice(std::move(ctx), width, height, gles, eglProc, error);
}

}  // namespace engine
