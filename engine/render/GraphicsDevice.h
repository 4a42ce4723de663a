/// GraphicsDevice: where the renderer draws: an SDL2 window with an OpenGL 3.3 core context, or
/// an offscreen framebuffer on EGL surfaceless (Mesa llvmpipe; no display server needed).
/// It decides nothing about what is drawn: it executes the draw lists the RenderSystem builds.
/// The app makes one, attaches it to the world's RenderSystem, and may read back a screenshot.
///
///   std::string err;
///   auto device = engine::GraphicsDevice::createOffscreen(1280, 720, &err);
///   if (!device) { engine::log::error("{}", err); ... }
///   world.system<engine::RenderSystem>().setDevice(device.get());
///   world.step(1 / 60.f);                 // the Render phase draws the cameras
///   device->writePng("shot.png", &err);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class RenderTarget;
class Shader;
class DrawList;
class Painter2D;

class GraphicsDevice {
 public:
  /// nullptr (with the reason in *error) when no window or GL 3.3 context can be had.
  static std::unique_ptr<GraphicsDevice> createWindow(std::string_view title, int width, int height,
                                                      std::string* error);
  /// `gles`: an OpenGL ES 3.0 context instead of desktop GL 3.3, to hold the shaders to GLSL ES.
  static std::unique_ptr<GraphicsDevice> createOffscreen(int width, int height, std::string* error,
                                                         bool gles = false);
  /// The device that drawing calls from image effects go to (the last one made and alive).
  static GraphicsDevice* current();

  virtual ~GraphicsDevice() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool isWindow() const = 0;
  /// Follows a resized window.
  virtual void resize(int width, int height) = 0;

  /// Draws every running camera of the world into the screen image, then the overlays.
  void renderFrame(World& world);
  /// Shows the screen image in the window (nothing offscreen).
  virtual void present() = 0;
  /// The screen image as RGBA8, rows from the top down (as image files store them).
  virtual void readPixels(std::vector<uint8_t>& rgba) = 0;
  /// Writes the screen image as PNG; false with the reason in *error.
  bool writePng(const std::string& path, std::string* error);
  /// Waits until everything drawn so far is done (benchmarks: the GPU's time counts too).
  virtual void finish() = 0;
  /// Compiles every pass of a shader now; false with the driver's message (content checks).
  virtual bool compile(const Shader& shader, std::string* error) = 0;
  /// Draw calls of the last frame.
  virtual int drawCalls() const = 0;
  virtual std::string description() const = 0;

  // the steps of a frame, called by the RenderSystem
  /// Clears the screen image and starts counting draw calls.
  virtual void beginFrame() = 0;
  /// Runs the steps of a list in order. Render targets it names get their images on first use
  /// (and again when their size changes).
  virtual void execute(const DrawList& list) = 0;
  /// The 2D painter, drawing over the whole screen image.
  virtual Painter2D& painter() = 0;
  /// Closes the frame's draw call count and shows the image in a window.
  virtual void endFrame() = 0;
  /// Milliseconds the last frame spent showing its image (the copy to the window and the swap,
  /// which waits for the GPU to finish the frame); 0 offscreen.
  virtual double lastPresentMs() const { return 0; }
  /// Frees the images this device made for a render target (it may be used again).
  virtual void releaseTarget(RenderTarget& target) = 0;
  /// After the platform lost the context and gave it back empty: forgets every GPU object
  /// (they went with the old one) and makes its own anew under a new device id, so meshes,
  /// textures, shaders and targets upload again when next drawn. False with the reason.
  virtual bool rebuild(std::string* error) {
    if (error) *error = "this device cannot be rebuilt";
    return false;
  }
};

}  // namespace engine
