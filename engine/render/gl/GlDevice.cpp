// The OpenGL renderer: programs from shader files, meshes and textures uploaded on change, and
// draw lists executed into the screen framebuffer and render targets; the 2D painter.
#include "engine/render/gl/GlDevice.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::gl {

// Turns draw lists and 2D vertex batches into OpenGL calls that draw into an off-screen
// framebuffer, which is copied to the window when the frame ends. Meshes, textures, shaders and
// render targets carry the names of their GL objects together with the id of the device that made
// them; a different id or an older version makes the next use build or upload them again.
// beginFrame makes the context current and clears, execute uploads a list's data before it runs
// the commands in order, painter directs 2D draws at the screen, and endFrame records the draw
// count and presents.
void setCurrent(GraphicsDevice* d);
GraphicsDevice* getCurrent();

namespace {
// Ids count up from 1 and no device uses 0, so an object whose gpuDevice is 0 matches no device
// and is built on its next use.
uint32_t g_nextDeviceId = 1;
// Units run from 0 to 15. Unit 0 holds the white texture or the 2D painter's image, material and
// global textures take units from 1 upwards, and a full-screen pass binds its source image to 15.
constexpr int kMaxTextureUnits = 16;

// The vertex layouts the device draws with, one row an input: the shaders' `layout(location =
// N)`, its floats, and where it sits in the vertex. Inputs a layout leaves out (a normal, the
// instance's model matrix at 4..7) read the constants set once at start-up.
struct Attribute {
  // This number must equal the location in the shader source; nothing here checks that the two
  // agree.
  GLuint location;
  GLint floats;
  size_t offset;
};
constexpr Attribute kDrawVertexLayout[] = {{0, 3, offsetof(DrawVertex, position)},
                                           {2, 2, offsetof(DrawVertex, uv)},
                                           {3, 4, offsetof(DrawVertex, color)}};
constexpr Attribute kVertex2DLayout[] = {{0, 2, offsetof(Vertex2D, position)},
                                         {2, 2, offsetof(Vertex2D, uv)},
                                         {3, 4, offsetof(Vertex2D, color)}};
// a mesh's vertices are staged as 8 floats: position, normal, texture coordinate
constexpr GLsizei kMeshStride = 8 * sizeof(float);
constexpr Attribute kMeshLayout[] = {
    {0, 3, 0}, {1, 3, 3 * sizeof(float)}, {2, 2, 6 * sizeof(float)}};

// Feeds each input of the layout from the bound array buffer.
template <size_t N>
void setLayout(const Attribute (&layout)[N], GLsizei stride) {
  // VertexAttribPointer records the array buffer bound at the time of the call, so the caller
  // binds the vertex array first and then the buffer. The buffer may be given new storage later
  // without repeating this, because the vertex array refers to it by name.
  for (const Attribute& a : layout) {
    api.EnableVertexAttribArray(a.location);
    api.VertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(a.offset));
  }
}
}  // namespace

// Caches uniform locations by property id: -2 means not asked yet, -1 means the program has no
// such uniform. The first request for id 7 on a new program grows the list to 8 entries of -2,
// then asks the driver for entry 7 alone. A -1 answer is kept too, so an absent uniform costs one
// query per program.
int GlDevice::Program::location(int propertyId) {
  if (propertyId < 0) return -1;
  if (static_cast<size_t>(propertyId) >= locations.size())
    locations.resize(static_cast<size_t>(propertyId) + 1, -2);
  int& loc = locations[static_cast<size_t>(propertyId)];
  if (loc == -2) loc = api.GetUniformLocation(id, propertyName(propertyId).c_str());
  return loc;
}

// The context's GL functions must already be loaded, but no GL object is made here; init does that
// and can fail.
GlDevice::GlDevice(std::unique_ptr<Context> ctx, int width, int height, bool gles)
    : ctx_(std::move(ctx)), width_(width), height_(height), gles_(gles), id_(g_nextDeviceId++) {
  setCurrent(this);
}

// The context must be current before anything is deleted, because GL names belong to a context and
// the same number may name another object elsewhere. GL ignores a 0 in the lists passed to the
// delete calls, so a device whose init stopped early can be destroyed as well.
GlDevice::~GlDevice() {
  ctx_->makeCurrent();
  for (Program& p : programs_)
    if (p.id) api.DeleteProgram(p.id);
  freeTarget(screen_);
  uint32_t buffers[] = {dynVbo_, uiVbo_, uiIbo_, instanceVbo_};
  api.DeleteBuffers(4, buffers);
  uint32_t vaos[] = {emptyVao_, dynVao_, uiVao_};
  api.DeleteVertexArrays(3, vaos);
  if (whiteTexture_) api.DeleteTextures(1, &whiteTexture_);
  // meshes and textures still name objects of this context; they notice the new device's id
  if (getCurrent() == this) setCurrent(nullptr);
}

// Starts over in a context that has none of the earlier objects. The new id is what makes each
// mesh, texture, shader and target stale at once, without a list of them being kept. The names
// must be zeroed before init, since makeTarget frees whatever names screen_ still holds and would
// otherwise delete by numbers from the old context.
bool GlDevice::rebuild(std::string* error) {
  ctx_->makeCurrent();
  // the old context's objects are gone: nothing to delete, only to forget
  id_ = g_nextDeviceId++;
  programs_.clear();
  screen_ = RenderTarget{};
  emptyVao_ = dynVao_ = dynVbo_ = uiVao_ = uiVbo_ = uiIbo_ = instanceVbo_ = whiteTexture_ = 0;
  instanceCapacity_ = dynCapacity_ = uiVCapacity_ = uiICapacity_ = 0;
  painted_.clear();
  scissor2D_ = false;
  setCurrent(this);
  return init(error);
}

// Expects zeroed names, as after construction or in rebuild. It returns false with the reason in
// error at the first step that fails, and leaves what was already made for the destructor.
bool GlDevice::init(std::string* error) {
  const char* version = reinterpret_cast<const char*>(api.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(api.GetString(GL_RENDERER));
  log::info("graphics: {}, {} ({})", ctx_->description(), version ? version : "?",
            renderer ? renderer : "?");
  for (auto [slot, name] : {std::pair{&blitShader_, "Blit"},
                            {&uiShader_, "UI"},
                            {&textShader_, "UIText"},
                            {&debugShader_, "Debug"}}) {
    *slot = Shader::find(name);
    if (!*slot) {
      if (error)
        *error = fmt::format("the built-in shader {} is missing from {}/shaders", name, "content");
      return false;
    }
    // Compiling the four built-in shaders now turns a broken one into a start-up error with its
    // message, not a missing picture later.
    if (!compileOnce(**slot, error)) return false;
  }
  if (!makeTarget(screen_, width_, height_, error)) return false;

  api.GenVertexArrays(1, &emptyVao_);
  api.GenBuffers(1, &instanceVbo_);

  api.GenVertexArrays(1, &dynVao_);
  api.GenBuffers(1, &dynVbo_);
  api.BindVertexArray(dynVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  setLayout(kDrawVertexLayout, sizeof(DrawVertex));

  api.GenVertexArrays(1, &uiVao_);
  api.GenBuffers(1, &uiVbo_);
  api.GenBuffers(1, &uiIbo_);
  api.BindVertexArray(uiVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The index buffer binding is part of the vertex array's state, so it has to come after uiVao_
  // is bound. Binding vertex array 0 afterwards keeps later index buffer binds from changing this
  // one.
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  setLayout(kVertex2DLayout, sizeof(Vertex2D));
  api.BindVertexArray(0);

  // attributes a draw does not feed read these constants: white, up, and the identity model
  api.VertexAttrib4f(1, 0, 1, 0, 0);
  api.VertexAttrib4f(3, 1, 1, 1, 1);
  api.VertexAttrib4f(4, 1, 0, 0, 0);
  api.VertexAttrib4f(5, 0, 1, 0, 0);
  api.VertexAttrib4f(6, 0, 0, 1, 0);
  api.VertexAttrib4f(7, 0, 0, 0, 1);

  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = uploadTexture(0, 1, 1, white);
  // GL keeps an error flag until it is asked for, so this one check covers the set-up calls above.
  GLenum err = api.GetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = fmt::format("OpenGL error 0x{:x} while setting up the renderer", err);
    return false;
  }
  return true;
}

// Frees what the target held and then builds colour, depth with stencil, and the framebuffer
// joining them. freeTarget resets the whole struct, so width and height are passed by value and
// written back after it.
bool GlDevice::makeTarget(RenderTarget& t, int w, int h, std::string* error) {
  freeTarget(t);
  t.width = w;
  t.height = h;
  api.GenTextures(1, &t.colorTexture);
  api.BindTexture(GL_TEXTURE_2D, t.colorTexture);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. This texture has only level 0, so without a
  // plain linear filter it would count as incomplete and could not be sampled properly.
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  api.GenRenderbuffers(1, &t.depthBuffer);
  api.BindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
  api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  api.GenFramebuffers(1, &t.framebuffer);
  api.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);
  api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depthBuffer);
  GLenum status = api.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error)
      *error = fmt::format("a {} x {} framebuffer is incomplete (status 0x{:x})", w, h, status);
    return false;
  }
  return true;
}

// Resets every field, not only the GL names, so a caller that needs the size or the device id must
// save it first.
void GlDevice::freeTarget(RenderTarget& t) {
  if (t.framebuffer) api.DeleteFramebuffers(1, &t.framebuffer);
  if (t.colorTexture) api.DeleteTextures(1, &t.colorTexture);
  if (t.depthBuffer) api.DeleteRenderbuffers(1, &t.depthBuffer);
  t = RenderTarget{};
}

// Makes a target usable on this device, building it on first use, after its width or height was
// changed, or when another device made it. With a target built at 256 x 256 whose width is then
// set to 512, gpuWidth no longer matches and the target is built anew, losing its former image.
bool GlDevice::ready(RenderTarget& t) {
  if (t.gpuDevice == id_ && t.framebuffer && t.gpuWidth == t.width && t.gpuHeight == t.height)
    return true;
  int w = t.width, h = t.height;
  // Names from another device are forgotten and not deleted: in this context the same numbers
  // could belong to live objects.
  if (t.gpuDevice != id_) t.framebuffer = t.colorTexture = t.depthBuffer = 0;  // another device's
  std::string err;
  bool ok = w > 0 && h > 0 && makeTarget(t, w, h, &err);
  t.width = w;
  t.height = h;
  t.gpuDevice = id_;
  // A failed build records 0 x 0, so a target with a positive size does not match on the next call
  // and is tried again.
  t.gpuWidth = ok ? w : 0;
  t.gpuHeight = ok ? h : 0;
  if (!ok)
    log::error("graphics: a render target of {} x {}: {}", w, h,
               err.empty() ? "it has no pixels" : err);
  return ok;
}

// Gives back the GPU memory but keeps the wanted size, so the target can be used again: the next
// ready finds no framebuffer and rebuilds it. A target of another device is left alone.
void GlDevice::releaseTarget(RenderTarget& t) {
  if (t.gpuDevice != id_ || !t.framebuffer) return;
  ctx_->makeCurrent();
  int w = t.width, h = t.height;
  freeTarget(t);
  t.width = w;
  t.height = h;
}

void GlDevice::resize(int w, int h) {
  // A size of zero or less is ignored, so the last screen image and its size stay in use.
  if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
  std::string err;
  if (!makeTarget(screen_, w, h, &err)) {
    log::error("graphics: resizing to {} x {}: {}", w, h, err);
    return;
  }
  width_ = w;
  height_ = h;
}

// ---- programs

bool GlDevice::compile(const Shader& s, std::string* error) {
  ctx_->makeCurrent();
  s.gpuDevice = 0;  // asked for explicitly: compile afresh, so the message is reported again
  return compileOnce(s, error);
}

// Compiles each pass of a shader once per device and remembers the outcome. One source text serves
// both stages: VERTEX or FRAGMENT selects the part, VARY becomes out in the vertex stage and in in
// the fragment stage, and PASS holds the pass number.
bool GlDevice::compileOnce(const Shader& s, std::string* error) {
  if (s.gpuDevice == id_) return !s.gpuPrograms.empty() && s.gpuPrograms[0] != 0;
  // Marked as done before the compile starts, so a shader whose first pass fails is not compiled
  // and logged again at each draw; compile clears the mark to force another try.
  s.gpuDevice = id_;
  s.gpuPrograms.assign(static_cast<size_t>(s.passes), 0);
  const char* head = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
  for (int pass = 0; pass < s.passes; ++pass) {
    uint32_t stages[2] = {0, 0};
    for (int st = 0; st < 2; ++st) {
      std::string src =
          fmt::format("{}#define {}\n#define VARY {}\n#define PASS {}\n#line 1\n{}", head,
                      st == 0 ? "VERTEX" : "FRAGMENT", st == 0 ? "out" : "in", pass, s.source);
      stages[st] = api.CreateShader(st == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
      const char* text = src.c_str();
      api.ShaderSource(stages[st], 1, &text, nullptr);
      api.CompileShader(stages[st]);
    }
    uint32_t prog = api.CreateProgram();
    api.AttachShader(prog, stages[0]);
    api.AttachShader(prog, stages[1]);
    api.LinkProgram(prog);
    // one question to the driver, which waits for the compile: the stages' own only on failure
    GLint ok = 0;
    api.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[4096] = {};
      std::string msg;
      // The log of the first stage that did not compile is reported. Only if both stages compiled
      // is the program's link log used, since a broken stage makes the link fail too and says more
      // about the cause.
      for (int st = 0; st < 2 && msg.empty(); ++st) {
        GLint compiled = 0;
        api.GetShaderiv(stages[st], GL_COMPILE_STATUS, &compiled);
        if (compiled) continue;
        api.GetShaderInfoLog(stages[st], sizeof buf, nullptr, buf);
        msg = fmt::format("{}: the {} stage of pass {} does not compile:\n{}", s.path,
                          st == 0 ? "vertex" : "fragment", pass, buf);
      }
      if (msg.empty()) {
        api.GetProgramInfoLog(prog, sizeof buf, nullptr, buf);
        msg = fmt::format("{}: pass {} does not link:\n{}", s.path, pass, buf);
      }
      log::error("{}", msg);
      if (error) *error = msg;
      api.DeleteShader(stages[0]);
      api.DeleteShader(stages[1]);
      api.DeleteProgram(prog);
      return false;
    }
    // The linked program keeps what it needs, and GL holds a deleted shader until the program it
    // is attached to goes, so nothing has to track the stages.
    api.DeleteShader(stages[0]);
    api.DeleteShader(stages[1]);
    programs_.push_back({prog, {}});
    // The size after the push is the index plus one, so the first program is stored as 1 and 0
    // stays free to mean that this pass has no program.
    s.gpuPrograms[static_cast<size_t>(pass)] = static_cast<uint32_t>(programs_.size());
  }
  return true;
}

// Finds the program of one pass, compiling the shader on first use. Returns null for a pass out of
// range or one without a program, and the draw methods then stop. Shaders hold an index and not a
// pointer, which stays right while programs_ grows.
GlDevice::Program* GlDevice::program(const Shader& s, int pass) {
  if (s.gpuDevice != id_ && !compileOnce(s, nullptr)) return nullptr;
  if (pass < 0 || static_cast<size_t>(pass) >= s.gpuPrograms.size()) return nullptr;
  uint32_t index = s.gpuPrograms[static_cast<size_t>(pass)];
  return index ? &programs_[index - 1] : nullptr;
}

// Sets blending, depth writing and depth testing in full each time, because GL state persists and
// the previous draw may have used another shader.
void GlDevice::applyState(const Shader& s) {
  switch (s.blend) {
    case BlendMode::Opaque:
      api.Disable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      api.Enable(GL_BLEND);
      api.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      api.Enable(GL_BLEND);
      api.BlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  api.DepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
  if (s.ztest) {
    api.Enable(GL_DEPTH_TEST);
    // Equal depth passes, so a later pass over the same triangles is not rejected by the depth the
    // first one wrote.
    api.DepthFunc(GL_LEQUAL);
  } else {
    // With the depth test off GL writes no depth either, whatever the depth mask says.
    api.Disable(GL_DEPTH_TEST);
  }
}

// Sends one property to the program in use; one the program lacks is skipped. unit is the next
// free texture unit and moves on only when a texture was bound, so callers share one counter
// across all the properties of a draw.
void GlDevice::setProperty(Program& p, const MaterialProperty& prop, int& unit) {
  int loc = p.location(prop.id);
  switch (prop.type) {
    case PropertyType::Float:
      if (loc >= 0) api.Uniform1f(loc, prop.value.x);
      break;
    case PropertyType::Vector:
      if (loc >= 0) api.Uniform4fv(loc, 1, &prop.value[0]);
      break;
    case PropertyType::Matrix:
      if (loc >= 0) api.UniformMatrix4fv(loc, 1, GL_FALSE, &prop.matrix[0][0]);
      break;
    case PropertyType::VectorArray:
      // An empty array is skipped because taking the address of its first element needs one to
      // exist.
      if (loc >= 0 && !prop.array.empty())
        api.Uniform4fv(loc, static_cast<GLsizei>(prop.array.size()), &prop.array[0][0]);
      break;
    case PropertyType::Texture: {
      if (loc >= 0 && unit < kMaxTextureUnits) {
        // The unit is selected before textureOf runs, because textureOf may upload and then binds
        // its texture to whichever unit is active; otherwise it would replace a texture already
        // placed for this draw.
        api.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        api.BindTexture(GL_TEXTURE_2D, textureOf(prop.texture));
        api.Uniform1i(loc, unit);
        ++unit;
      }
      // Each texture has a companion vector named after it with _ST added: scale in xy and offset
      // in zw, so scale (2, 2) and offset (0.5, 0) arrive as (2, 2, 0.5, 0). stIds_ remembers the
      // companion's property id, -1 meaning not looked up, to avoid building the string at every
      // draw. The vector is sent even when the sampler itself is not in the program.
      if (static_cast<size_t>(prop.id) >= stIds_.size())
        stIds_.resize(static_cast<size_t>(prop.id) + 1, -1);
      int& st = stIds_[static_cast<size_t>(prop.id)];
      if (st < 0) st = propertyId(propertyName(prop.id) + "_ST");
      int stLoc = p.location(st);
      if (stLoc >= 0)
        api.Uniform4f(stLoc, prop.scale.x, prop.scale.y, prop.offset.x, prop.offset.y);
      break;
    }
  }
}

void GlDevice::applyProperties(Program& p, const Material* m) {
  api.ActiveTexture(GL_TEXTURE0);
  api.BindTexture(GL_TEXTURE_2D, whiteTexture_);  // samplers nobody set read white
  int unit = 1;
  // The order sets the precedence, since a later value overwrites an earlier one: globals, then
  // the shader's defaults, then the material's own. A texture given in two places takes two units,
  // and the sampler ends on the later one. A null material gets the globals alone, as the 2D
  // painter uses it.
  for (const MaterialProperty& g : shaderGlobals::all()) setProperty(p, g, unit);
  if (!m) return;
  if (const Shader* s = m->shader())
    for (const MaterialProperty& d : s->defaults) setProperty(p, d, unit);
  for (const MaterialProperty& v : m->properties()) setProperty(p, v, unit);
  api.ActiveTexture(GL_TEXTURE0);
}

// ---- resources

uint32_t GlDevice::textureOf(const Texture* t) {
  if (t && t->renderTarget) {
    const RenderTarget& rt = *t->renderTarget;
    return rt.gpuDevice == id_ && rt.colorTexture ? rt.colorTexture : whiteTexture_;
  }
  // The upload reads width x height x 4 bytes, so a 2 x 2 texture needs 16; a shorter array would
  // be read past its end.
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->rgba.size() < static_cast<size_t>(t->width) * t->height * 4)
    return whiteTexture_;
  if (t->gpuDevice == id_ && t->gpuVersion == t->version && t->gpuTexture) return t->gpuTexture;
  if (t->gpuDevice != id_) t->gpuTexture = 0;
  if (!t->gpuTexture) api.GenTextures(1, &t->gpuTexture);
  api.BindTexture(GL_TEXTURE_2D, t->gpuTexture);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->rgba.data());
  api.GenerateMipmap(GL_TEXTURE_2D);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->linearFilter ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t->gpuDevice = id_;
  t->gpuVersion = t->version;
  return t->gpuTexture;
}

// Brings a mesh's GPU buffers up to date and returns at once if its version is unchanged. The
// staging array is shared by all meshes, so its content counts only within this call. It leaves no
// vertex array bound.
void GlDevice::uploadMesh(const Mesh& m) {
  if (m.gpuDevice == id_ && m.gpuVersion == m.version && m.gpuVao) return;
  if (m.gpuDevice != id_) m.gpuVao = m.gpuVbo = m.gpuIbo = 0;
  const bool fresh = !m.gpuVao;
  if (fresh) {
    api.GenVertexArrays(1, &m.gpuVao);
    api.GenBuffers(1, &m.gpuVbo);
    api.GenBuffers(1, &m.gpuIbo);
    api.BindVertexArray(m.gpuVao);
    api.BindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
    setLayout(kMeshLayout, kMeshStride);
    api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A mat4 attribute takes four locations, one a column. The divisor of 1 moves them on once per
    // instance instead of once per vertex; their offsets are set in drawMeshes, as they depend on
    // where the step's run begins.
    for (int k = 0; k < 4; ++k) {
      api.EnableVertexAttribArray(4 + k);
      api.VertexAttribDivisor(4 + k, 1);
    }
  }
  const size_t n = m.positions.size();
  staging_.resize(n * 8);
  for (size_t i = 0; i < n; ++i) {
    float* v = &staging_[i * 8];
    vec3 p = m.positions[i];
    // Missing normals point up and missing texture coordinates are 0, so these arrays may be
    // shorter than the positions.
    vec3 nn = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x,
    v[7] = uv.y;
  }
  api.BindVertexArray(m.gpuVao);
  api.BindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
  // a mesh that changes keeps its buffers: the same count of vertices is written in place
  const auto vertexBytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
  if (!fresh && m.gpuVertexCount == n)
    api.BufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, staging_.data());
  else
    api.BufferData(GL_ARRAY_BUFFER, vertexBytes, staging_.data(),
                   fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
  // indices past the vertices would read out of bounds on the GPU: drop such triangles
  bool valid = std::all_of(m.indices.begin(), m.indices.end(), [n](uint32_t i) { return i < n; });
  if (!valid)
    log::error("mesh {}: triangle indices point past its {} vertices; it is not drawn", m.name, n);
  // A single bad index sets the count to 0 for the whole mesh, and drawMeshes then skips it until
  // a new version is uploaded.
  const size_t indexCount = valid ? m.indices.size() : 0;
  // The capacity is counted in indices, not bytes, and keeps the size of the last allocation.
  // After 300 indices, a change to 240 is written in place and a later 300 still fits; 360
  // allocates again.
  if (!fresh && indexCount <= m.gpuIndexCapacity) {
    if (indexCount)
      api.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), m.indices.data());
  } else {
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)),
                   indexCount ? m.indices.data() : nullptr,
                   fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    m.gpuIndexCapacity = static_cast<uint32_t>(indexCount);
  }
  api.BindVertexArray(0);
  m.gpuDevice = id_;
  m.gpuVersion = m.version;
  m.gpuVertexCount = static_cast<uint32_t>(n);
  m.gpuIndexCount = static_cast<uint32_t>(indexCount);
}

// Null means the window's own framebuffer, which is not screen_, the off-screen image that frames
// are drawn into. The viewport is reset to the full size.
void GlDevice::bindTarget(RenderTarget* t) {
  api.BindFramebuffer(GL_FRAMEBUFFER, t ? t->framebuffer : 0);
  int w = t ? t->width : width_, h = t ? t->height : height_;
  api.Viewport(0, 0, w, h);
}

// ---- frames

void GlDevice::beginFrame() {
  ctx_->makeCurrent();
  setCurrent(this);
  drawCalls_ = 0;
  bindTarget(&screen_);
  // Clearing obeys the scissor and the write masks, so whatever the last draw left behind must be
  // undone first or parts of the old frame would remain.
  api.Disable(GL_SCISSOR_TEST);
  api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  api.DepthMask(GL_TRUE);
  api.ClearColor(0, 0, 0, 1);
  api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::execute(const DrawList& list) {
  // every instance matrix and every vertex of the list goes up once; steps draw runs of them
  if (!list.instances.empty()) {
    api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = list.instances.size() * sizeof(mat4);
    // Growth at least doubles the buffer, so lists that grow slowly do not allocate each frame.
    // With room for 100 matrices (6400 bytes), a list of 101 needs 6464 and gets 12800.
    if (bytes > instanceCapacity_) {
      instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
      api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
  }
  if (!list.vertices.empty()) {
    api.BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    size_t bytes = list.vertices.size() * sizeof(DrawVertex);
    if (bytes > dynCapacity_) {
      dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
      api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());
  }
  bool viewed = false;
  // Order matters: a View command chooses the target and rectangle that the draws after it use.
  for (const DrawCommand& c : list.commands) {
    switch (c.op) {
      case DrawCommand::Op::View:
        view(c);
        viewed = true;
        break;
      case DrawCommand::Op::Meshes:
        drawMeshes(c);
        break;
      case DrawCommand::Op::Vertices:
        drawVertices(c);
        break;
      case DrawCommand::Op::FullScreen:
        drawFullScreen(c);
        break;
      case DrawCommand::Op::Copy:
        copy(c);
        break;
    }
  }
  api.BindVertexArray(0);
  // A view leaves the scissor on its rectangle, which would cut off the 2D drawing that follows.
  if (viewed) api.Disable(GL_SCISSOR_TEST);
}

void GlDevice::view(const DrawCommand& c) {
  const glm::ivec4 r = c.targetRect;
  if (c.target && !ready(*c.target)) return;
  bindTarget(c.target ? c.target : &screen_);
  api.Viewport(r.x, r.y, r.z, r.w);
  // The viewport alone does not limit a clear. The scissor keeps it inside this camera's
  // rectangle, so cameras sharing a target do not wipe each other's part.
  api.Enable(GL_SCISSOR_TEST);
  api.Scissor(r.x, r.y, r.z, r.w);
  api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The last shader may have turned depth writes off, and the depth clear would then do nothing.
  api.DepthMask(GL_TRUE);
  switch (c.clear) {
    case CameraClear::Skybox:
    case CameraClear::SolidColor:
      api.ClearColor(c.background.r, c.background.g, c.background.b, c.background.a);
      api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Depth:
      api.Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
}

// Draws a run of count instances starting at matrix first, once for each pass of the shader. The
// matrices must already be in instanceVbo_, which execute sees to.
void GlDevice::drawMeshes(const DrawCommand& c) {
  if (!c.mesh || !c.material || c.count == 0) return;
  const Mesh& mesh = *c.mesh;
  uploadMesh(mesh);
  const Shader* s = c.material->shader();
  if (!s || mesh.gpuIndexCount == 0) return;
  for (int pass = 0; pass < s->passes; ++pass) {
    Program* p = program(*s, pass);
    if (!p) break;
    api.UseProgram(p->id);
    applyState(*s);
    applyProperties(*p, c.material);
    api.BindVertexArray(mesh.gpuVao);
    // Uploading a mesh leaves its own vertex buffer bound, so the instance buffer is bound again
    // before the pointers are set. The start of the run goes into the offsets: for first = 10 the
    // columns begin at bytes 640, 656, 672 and 688.
    api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int k = 0; k < 4; ++k)
      api.VertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                              reinterpret_cast<void*>(c.first * sizeof(mat4) + k * sizeof(vec4)));
    api.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.gpuIndexCount),
                              GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(c.count));
    ++drawCalls_;
  }
}

void GlDevice::drawVertices(const DrawCommand& c) {
  const Shader* s = c.material ? c.material->shader() : nullptr;
  if (!s || c.count == 0) return;
  const GLenum mode = c.topology == Topology::Lines ? GL_LINES : GL_TRIANGLES;
  for (int pass = 0; pass < s->passes; ++pass) {
    Program* p = program(*s, pass);
    if (!p) break;
    api.UseProgram(p->id);
    applyState(*s);
    applyProperties(*p, c.material);
    // This vertex array feeds no normal and no model matrix, so the shader reads the constants
    // from init and the vertices are taken with an identity model matrix.
    api.BindVertexArray(dynVao_);
    api.DrawArrays(mode, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++drawCalls_;
  }
}

void GlDevice::drawFullScreen(const DrawCommand& c) {
  const Shader* s = c.material ? c.material->shader() : nullptr;
  if (!s) return;
  if (c.source && !ready(*c.source)) return;
  // Without a target the pass draws into whatever framebuffer is bound, normally the one of the
  // last view.
  if (c.target) {
    if (!ready(*c.target)) return;
    bindTarget(c.target);
  }
  static const int mainTex = propertyId("_MainTex");
  // A negative pass runs them all. A pass beyond the last draws nothing: for pass 5 of a 3-pass
  // shader first is 5 and last is 2, so the loop does not start.
  int first = c.pass < 0 ? 0 : c.pass,
      last = c.pass < 0 ? s->passes - 1 : std::min(c.pass, s->passes - 1);
  for (int ps = first; ps <= last; ++ps) {
    Program* p = program(*s, ps);
    if (!p) break;
    api.UseProgram(p->id);
    applyState(*s);
    applyProperties(*p, c.material);
    // the source image overrides whatever the material holds as _MainTex
    int loc = c.source ? p->location(mainTex) : -1;
    if (loc >= 0) {
      api.ActiveTexture(GL_TEXTURE0 + kMaxTextureUnits - 1);
      api.BindTexture(GL_TEXTURE_2D, c.source->colorTexture);
      api.Uniform1i(loc, kMaxTextureUnits - 1);
      api.ActiveTexture(GL_TEXTURE0);
    }
    // The triangle reads no vertex buffer, but a core profile still requires a bound vertex array
    // to draw.
    api.BindVertexArray(emptyVao_);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  }
}

// Copies colour only, with null standing for the screen on either side. Rectangles are x, y,
// width, height, while the blit takes corners, hence the sums. Equal sizes copy pixel for pixel,
// others are smoothed. The destination stays bound for the commands that follow.
void GlDevice::copy(const DrawCommand& c) {
  RenderTarget* from = c.source ? c.source : &screen_;
  RenderTarget* to = c.target ? c.target : &screen_;
  if ((c.source && !ready(*c.source)) || (c.target && !ready(*c.target))) return;
  const glm::ivec4 a = c.sourceRect, b = c.targetRect;
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer);
  api.BlitFramebuffer(a.x, a.y, a.x + a.z, a.y + a.w, b.x, b.y, b.x + b.z, b.y + b.w,
                      GL_COLOR_BUFFER_BIT, a.z == b.z && a.w == b.w ? GL_NEAREST : GL_LINEAR);
  api.BindFramebuffer(GL_FRAMEBUFFER, to->framebuffer);
}

// ---- the end of a frame

Painter2D& GlDevice::painter() {
  bindTarget(&screen_);
  return *this;
}

void GlDevice::endFrame() {
  lastDrawCalls_ = drawCalls_;
  // Stays 0 for a context without a window, where there is nothing to present. Otherwise it
  // includes the time the buffer swap holds the caller.
  presentMs_ = 0;
  if (!ctx_->isWindow()) return;
  const auto t0 = std::chrono::steady_clock::now();
  present();
  presentMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void GlDevice::present() {
  if (!ctx_->isWindow()) return;
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  api.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  ctx_->swap();
  // The copy bound the window's framebuffer for drawing; this puts the off-screen one back for
  // both reading and drawing.
  api.BindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
}

void GlDevice::finish() { api.Finish(); }

void GlDevice::readPixels(std::vector<uint8_t>& rgba) {
  rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.framebuffer);
  api.PixelStorei(GL_PACK_ALIGNMENT, 1);
  api.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom-up; image files and callers want the top row first
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and row 2 is
  // already in place.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<size_t>(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// ---- Painter2D

uint32_t GlDevice::uploadTexture(uint32_t texture, int w, int h, const uint8_t* rgba) {
  if (w <= 0 || h <= 0 || !rgba) return texture;
  if (!texture || std::find(painted_.begin(), painted_.end(), texture) == painted_.end()) {
    api.GenTextures(1, &texture);
    painted_.push_back(texture);
  }
  api.BindTexture(GL_TEXTURE_2D, texture);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Knows only textures made by uploadTexture since the last rebuild and not deleted since; those
// uploaded through textureOf are not in this list.
bool GlDevice::holds(uint32_t texture) const {
  return texture && std::find(painted_.begin(), painted_.end(), texture) != painted_.end();
}

void GlDevice::deleteTexture(uint32_t texture) {
  // The white texture is in painted_ as well, but it stands in for every absent image, so a
  // request to delete it is refused.
  if (!texture || texture == whiteTexture_) return;
  auto it = std::find(painted_.begin(), painted_.end(), texture);
  if (it == painted_.end()) return;  // another context's, gone with it
  painted_.erase(it);
  api.DeleteTextures(1, &texture);
}

void GlDevice::setScissor(int x, int y, int w, int h) {
  api.Enable(GL_SCISSOR_TEST);
  // GL rejects a negative size and would keep the previous rectangle; 0 makes an empty one, so
  // nothing is drawn.
  api.Scissor(x, y, std::max(w, 0), std::max(h, 0));
}

void GlDevice::clearScissor() { api.Disable(GL_SCISSOR_TEST); }

void GlDevice::draw(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                    size_t indexCount, uint32_t texture, Style2D style) {
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
  const Shader& s = style == Style2D::Text ? *textShader_ : *uiShader_;
  Program* p = program(s, 0);
  if (!p) return;
  api.BindVertexArray(uiVao_);
  // the 2D buffers persist and grow: a draw writes into them, never makes them anew
  api.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  size_t vBytes = vertexCount * sizeof(Vertex2D);
  if (vBytes > uiVCapacity_) {
    uiVCapacity_ = std::max(vBytes, uiVCapacity_ * 2);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVCapacity_), nullptr, GL_STREAM_DRAW);
  }
  api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), vertices);
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  size_t iBytes = indexCount * sizeof(uint32_t);
  if (iBytes > uiICapacity_) {
    uiICapacity_ = std::max(iBytes, uiICapacity_ * 2);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiICapacity_), nullptr,
                   GL_STREAM_DRAW);
  }
  api.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), indices);
  api.UseProgram(p->id);
  applyState(s);
  // Globals go first, because the image is then bound to unit 0 over the white texture placed
  // there, and _MainTex is pointed at that unit.
  applyProperties(*p, nullptr);
  static const int mainTex = propertyId("_MainTex");
  int loc = p->location(mainTex);
  api.ActiveTexture(GL_TEXTURE0);
  api.BindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture_);
  if (loc >= 0) api.Uniform1i(loc, 0);
  // indices past the vertices would read out of bounds on the GPU
  for (size_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) {
      log::error("graphics: a 2D draw has index {} past its {} vertices; skipped", indices[i],
                 vertexCount);
      api.BindVertexArray(0);
      return;
    }
  // Only whole triangles are drawn: 8 indices give 6, and the last two are left out.
  api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount - indexCount % 3), GL_UNSIGNED_INT,
                   nullptr);
  ++drawCalls_;
  api.BindVertexArray(0);
}

}  // namespace engine::gl
