/// GlDevice: the OpenGL implementation of GraphicsDevice: it executes draw lists. Every camera
/// draws into one screen framebuffer (colour + depth) that screenshots read and a window shows
/// by a blit; render targets get framebuffers when a list names them. Context creation lives
/// in GlContext.cpp.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/Overlay.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

/// The platform half: a window or a page's canvas with its context, or an EGL surfaceless one.
class Context {
 public:
  virtual ~Context() = default;
  virtual bool isWindow() const = 0;
  /// Shows the default framebuffer (windows only).
  virtual void swap() = 0;
  virtual void makeCurrent() = 0;
  virtual std::string description() const = 0;
};

/// A device on `ctx`, which is current, with the entry points `proc` finds (each platform's
/// context loader); nullptr with the reason in *error.
std::unique_ptr<GraphicsDevice> makeDevice(std::unique_ptr<Context> ctx, int width, int height,
                                           bool gles, void* (*proc)(const char*),
                                           std::string* error);

class GlDevice final : public GraphicsDevice, private Painter2D {
 public:
  GlDevice(std::unique_ptr<Context> ctx, int width, int height, bool gles);
  ~GlDevice() override;
  /// Compiles the built-in shaders and makes the screen target; false with the reason.
  bool init(std::string* error);

  int width() const override { return width_; }
  int height() const override { return height_; }
  bool isWindow() const override { return ctx_->isWindow(); }
  void resize(int width, int height) override;
  void present() override;
  void readPixels(std::vector<uint8_t>& rgba) override;
  void finish() override;
  bool compile(const Shader& s, std::string* error) override;
  int drawCalls() const override { return lastDrawCalls_; }
  std::string description() const override { return ctx_->description(); }

  void beginFrame() override;
  void execute(const DrawList& list) override;
  Painter2D& painter() override;
  void endFrame() override;
  double lastPresentMs() const override { return presentMs_; }
  void releaseTarget(RenderTarget& target) override;
  bool rebuild(std::string* error) override;

  /// An id for this device's resources, so meshes and textures notice a new device.
  uint32_t id() const { return id_; }

 private:
  // Painter2D
  uint32_t uploadTexture(uint32_t texture, int w, int h, const uint8_t* rgba) override;
  void deleteTexture(uint32_t texture) override;
  bool holds(uint32_t texture) const override;
  void setScissor(int x, int y, int w, int h) override;
  void clearScissor() override;
  void draw(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
            size_t indexCount, uint32_t texture, Style2D style) override;

  struct Program {
    uint32_t id = 0;
    std::vector<int> locations;  // by property id; -2 not looked up yet
    int location(int propertyId);
  };

  bool makeTarget(RenderTarget& t, int w, int h, std::string* error);
  void freeTarget(RenderTarget& t);
  /// A list's target with its images made for its size; false (logged) when they cannot be.
  bool ready(RenderTarget& t);
  Program* program(const Shader& s, int pass);
  bool compileOnce(const Shader& s, std::string* error);
  void applyState(const Shader& s);
  /// Sets the globals, then the shader's defaults and the material's values; binds textures.
  void applyProperties(Program& p, const Material* m);
  void setProperty(Program& p, const MaterialProperty& prop, int& unit);
  uint32_t textureOf(const Texture* t);
  void uploadMesh(const Mesh& m);
  void bindTarget(RenderTarget* t);
  void view(const DrawCommand& c);
  void drawMeshes(const DrawCommand& c);
  void drawVertices(const DrawCommand& c);
  void drawFullScreen(const DrawCommand& c);
  void copy(const DrawCommand& c);

  std::unique_ptr<Context> ctx_;
  int width_, height_;
  bool gles_;
  uint32_t id_;
  RenderTarget screen_;
  uint32_t emptyVao_ = 0;  // full-screen triangles
  uint32_t dynVao_ = 0, dynVbo_ = 0;
  uint32_t uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  uint32_t instanceVbo_ = 0;
  size_t instanceCapacity_ = 0, dynCapacity_ = 0, uiVCapacity_ = 0, uiICapacity_ = 0;
  // the textures the 2D painter made: an id it did not make (another context's) is made anew,
  // told without asking the GPU
  std::vector<uint32_t> painted_;
  uint32_t whiteTexture_ = 0;
  std::deque<Program> programs_;  // Shader::gpuPrograms holds index + 1 into this
  std::vector<int> stIds_;        // by texture property id: the id of its "_ST" companion
  std::vector<float> staging_;    // interleaved mesh vertices on their way up
  Shader* blitShader_ = nullptr;
  Shader* uiShader_ = nullptr;
  Shader* textShader_ = nullptr;
  Shader* debugShader_ = nullptr;
  int drawCalls_ = 0;
  int lastDrawCalls_ = 0;
  bool scissor2D_ = false;
  double presentMs_ = 0;
};

}  // namespace engine::gl
