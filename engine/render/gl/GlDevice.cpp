// The OpenGL renderer: programs from shader files, meshes and textures uploaded on change,
// cameras drawn into the screen framebuffer with instanced batches, lines, particles, image
// effects, debug drawing and the 2D overlays.
#include "engine/render/gl/GlDevice.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/time/Clock.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::gl {

void setCurrent(GraphicsDevice* d);
GraphicsDevice* getCurrent();

namespace {
uint32_t g_nextDeviceId = 1;
constexpr int kMaxLights = 8;
constexpr int kMaxTextureUnits = 16;

int rectInt(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

int GlDevice::Program::location(int propertyId) {
  if (propertyId < 0) return -1;
  if (static_cast<size_t>(propertyId) >= locations.size()) locations.resize(static_cast<size_t>(propertyId) + 1, -2);
  int& loc = locations[static_cast<size_t>(propertyId)];
  if (loc == -2) loc = api.GetUniformLocation(id, propertyName(propertyId).c_str());
  return loc;
}

GlDevice::GlDevice(std::unique_ptr<Context> ctx, int width, int height, bool gles)
    : ctx_(std::move(ctx)), width_(width), height_(height), gles_(gles), id_(g_nextDeviceId++) {
  setCurrent(this);
}

GlDevice::~GlDevice() {
  ctx_->makeCurrent();
  for (Program& p : programs_)
    if (p.id) api.DeleteProgram(p.id);
  freeTarget(screen_);
  freeTarget(effectA_);
  freeTarget(effectB_);
  uint32_t buffers[] = {dynVbo_, uiVbo_, uiIbo_, instanceVbo_};
  api.DeleteBuffers(4, buffers);
  uint32_t vaos[] = {emptyVao_, dynVao_, uiVao_};
  api.DeleteVertexArrays(3, vaos);
  if (whiteTexture_) api.DeleteTextures(1, &whiteTexture_);
  // meshes and textures still name objects of this context; they notice the new device's id
  if (getCurrent() == this) setCurrent(nullptr);
}

bool GlDevice::init(std::string* error) {
  const char* version = reinterpret_cast<const char*>(api.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(api.GetString(GL_RENDERER));
  log::info("graphics: {}, {} ({})", ctx_->description(), version ? version : "?", renderer ? renderer : "?");
  for (auto [slot, name] : {std::pair{&blitShader_, "Blit"}, {&uiShader_, "UI"}, {&textShader_, "UIText"},
                            {&debugShader_, "Debug"}}) {
    *slot = Shader::find(name);
    if (!*slot) {
      if (error) *error = fmt::format("the built-in shader {} is missing from {}/shaders", name, "content");
      return false;
    }
    if (!compileOnce(**slot, error)) return false;
  }
  lineMaterial_ = Material::findAsset("Default-Line");
  if (!makeTarget(screen_, width_, height_, error)) return false;

  api.GenVertexArrays(1, &emptyVao_);
  api.GenBuffers(1, &instanceVbo_);

  api.GenVertexArrays(1, &dynVao_);
  api.GenBuffers(1, &dynVbo_);
  api.BindVertexArray(dynVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  api.EnableVertexAttribArray(0);
  api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(offsetof(DynVertex, position)));
  api.EnableVertexAttribArray(2);
  api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(offsetof(DynVertex, uv)));
  api.EnableVertexAttribArray(3);
  api.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(offsetof(DynVertex, color)));

  api.GenVertexArrays(1, &uiVao_);
  api.GenBuffers(1, &uiVbo_);
  api.GenBuffers(1, &uiIbo_);
  api.BindVertexArray(uiVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  api.EnableVertexAttribArray(0);
  api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  api.EnableVertexAttribArray(2);
  api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  api.EnableVertexAttribArray(3);
  api.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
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
  GLenum err = api.GetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = fmt::format("OpenGL error 0x{:x} while setting up the renderer", err);
    return false;
  }
  return true;
}

bool GlDevice::makeTarget(RenderTarget& t, int w, int h, std::string* error) {
  freeTarget(t);
  t.width = w;
  t.height = h;
  api.GenTextures(1, &t.colorTexture);
  api.BindTexture(GL_TEXTURE_2D, t.colorTexture);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
  api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthBuffer);
  GLenum status = api.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = fmt::format("a {} x {} framebuffer is incomplete (status 0x{:x})", w, h, status);
    return false;
  }
  return true;
}

void GlDevice::freeTarget(RenderTarget& t) {
  if (t.framebuffer) api.DeleteFramebuffers(1, &t.framebuffer);
  if (t.colorTexture) api.DeleteTextures(1, &t.colorTexture);
  if (t.depthBuffer) api.DeleteRenderbuffers(1, &t.depthBuffer);
  t = RenderTarget{};
}

void GlDevice::resize(int w, int h) {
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

bool GlDevice::compileOnce(const Shader& s, std::string* error) {
  if (s.gpuDevice == id_) return !s.gpuPrograms.empty() && s.gpuPrograms[0] != 0;
  s.gpuDevice = id_;
  s.gpuPrograms.assign(static_cast<size_t>(s.passes), 0);
  const char* head = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  for (int pass = 0; pass < s.passes; ++pass) {
    uint32_t stages[2] = {0, 0};
    for (int st = 0; st < 2; ++st) {
      std::string src = fmt::format("{}#define {}\n#define VARY {}\n#define PASS {}\n#line 1\n{}", head,
                                    st == 0 ? "VERTEX" : "FRAGMENT", st == 0 ? "out" : "in", pass, s.source);
      uint32_t sh = api.CreateShader(st == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
      const char* text = src.c_str();
      api.ShaderSource(sh, 1, &text, nullptr);
      api.CompileShader(sh);
      GLint ok = 0;
      api.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        char buf[4096] = {};
        api.GetShaderInfoLog(sh, sizeof buf, nullptr, buf);
        std::string msg = fmt::format("{}: the {} stage of pass {} does not compile:\n{}", s.path,
                                      st == 0 ? "vertex" : "fragment", pass, buf);
        log::error("{}", msg);
        if (error) *error = msg;
        api.DeleteShader(sh);
        if (stages[0]) api.DeleteShader(stages[0]);
        return false;
      }
      stages[st] = sh;
    }
    uint32_t prog = api.CreateProgram();
    api.AttachShader(prog, stages[0]);
    api.AttachShader(prog, stages[1]);
    api.LinkProgram(prog);
    api.DeleteShader(stages[0]);
    api.DeleteShader(stages[1]);
    GLint ok = 0;
    api.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[4096] = {};
      api.GetProgramInfoLog(prog, sizeof buf, nullptr, buf);
      std::string msg = fmt::format("{}: pass {} does not link:\n{}", s.path, pass, buf);
      log::error("{}", msg);
      if (error) *error = msg;
      api.DeleteProgram(prog);
      return false;
    }
    programs_.push_back({prog, {}});
    s.gpuPrograms[static_cast<size_t>(pass)] = static_cast<uint32_t>(programs_.size());
  }
  return true;
}

GlDevice::Program* GlDevice::program(const Shader& s, int pass) {
  if (s.gpuDevice != id_ && !compileOnce(s, nullptr)) return nullptr;
  if (pass < 0 || static_cast<size_t>(pass) >= s.gpuPrograms.size()) return nullptr;
  uint32_t index = s.gpuPrograms[static_cast<size_t>(pass)];
  return index ? &programs_[index - 1] : nullptr;
}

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
    api.DepthFunc(GL_LEQUAL);
  } else {
    api.Disable(GL_DEPTH_TEST);
  }
}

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
      if (loc >= 0 && !prop.array.empty())
        api.Uniform4fv(loc, static_cast<GLsizei>(prop.array.size()), &prop.array[0][0]);
      break;
    case PropertyType::Texture: {
      if (loc >= 0 && unit < kMaxTextureUnits) {
        api.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        api.BindTexture(GL_TEXTURE_2D, textureOf(prop.texture));
        api.Uniform1i(loc, unit);
        ++unit;
      }
      if (static_cast<size_t>(prop.id) >= stIds_.size()) stIds_.resize(static_cast<size_t>(prop.id) + 1, -1);
      int& st = stIds_[static_cast<size_t>(prop.id)];
      if (st < 0) st = propertyId(propertyName(prop.id) + "_ST");
      int stLoc = p.location(st);
      if (stLoc >= 0) api.Uniform4f(stLoc, prop.scale.x, prop.scale.y, prop.offset.x, prop.offset.y);
      break;
    }
  }
}

void GlDevice::applyProperties(Program& p, const Material* m) {
  api.ActiveTexture(GL_TEXTURE0);
  api.BindTexture(GL_TEXTURE_2D, whiteTexture_);  // samplers nobody set read white
  int unit = 1;
  for (const MaterialProperty& g : shaderGlobals::all()) setProperty(p, g, unit);
  if (!m) return;
  if (const Shader* s = m->shader())
    for (const MaterialProperty& d : s->defaults) setProperty(p, d, unit);
  for (const MaterialProperty& v : m->properties()) setProperty(p, v, unit);
  api.ActiveTexture(GL_TEXTURE0);
}

// ---- resources

uint32_t GlDevice::textureOf(const Texture* t) {
  if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < static_cast<size_t>(t->width) * t->height * 4)
    return whiteTexture_;
  if (t->gpuDevice == id_ && t->gpuVersion == t->version && t->gpuTexture) return t->gpuTexture;
  if (t->gpuDevice != id_) t->gpuTexture = 0;
  if (!t->gpuTexture) api.GenTextures(1, &t->gpuTexture);
  api.BindTexture(GL_TEXTURE_2D, t->gpuTexture);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
  api.GenerateMipmap(GL_TEXTURE_2D);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->linearFilter ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t->gpuDevice = id_;
  t->gpuVersion = t->version;
  return t->gpuTexture;
}

void GlDevice::uploadMesh(const Mesh& m) {
  if (m.gpuDevice == id_ && m.gpuVersion == m.version && m.gpuVao) return;
  if (m.gpuDevice != id_) m.gpuVao = m.gpuVbo = m.gpuIbo = 0;
  if (!m.gpuVao) {
    api.GenVertexArrays(1, &m.gpuVao);
    api.GenBuffers(1, &m.gpuVbo);
    api.GenBuffers(1, &m.gpuIbo);
    api.BindVertexArray(m.gpuVao);
    api.BindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
    const GLsizei stride = 8 * sizeof(float);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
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
    vec3 nn = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
  }
  api.BindVertexArray(m.gpuVao);
  api.BindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
  api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(), GL_STATIC_DRAW);
  // indices past the vertices would read out of bounds on the GPU: drop such triangles
  bool valid = std::all_of(m.indices.begin(), m.indices.end(), [n](uint32_t i) { return i < n; });
  if (!valid) log::error("mesh {}: triangle indices point past its {} vertices; it is not drawn", m.name, n);
  api.BufferData(GL_ELEMENT_ARRAY_BUFFER, valid ? static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)) : 0,
                 valid ? m.indices.data() : nullptr, GL_STATIC_DRAW);
  api.BindVertexArray(0);
  m.gpuDevice = id_;
  m.gpuVersion = m.version;
  m.gpuIndexCount = valid ? static_cast<uint32_t>(m.indices.size()) : 0;
}

void GlDevice::bindTarget(RenderTarget* t) {
  api.BindFramebuffer(GL_FRAMEBUFFER, t ? t->framebuffer : 0);
  int w = t ? t->width : width_, h = t ? t->height : height_;
  api.Viewport(0, 0, w, h);
}

// ---- frames

void GlDevice::renderFrame(World& world) {
  RenderSystem& rs = world.system<RenderSystem>();
  GraphicsDevice* old = rs.device();
  rs.setDevice(this);
  rs.renderCameras();
  rs.setDevice(old);
}

void GlDevice::beginFrame(RenderSystem&) {
  ctx_->makeCurrent();
  setCurrent(this);
  drawCalls_ = 0;
  bindTarget(&screen_);
  api.Disable(GL_SCISSOR_TEST);
  api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  api.DepthMask(GL_TRUE);
  api.ClearColor(0, 0, 0, 1);
  api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::setCameraGlobals(RenderSystem& rs, Camera& c) {
  mat4 view = c.worldToCameraMatrix(), proj = c.projectionMatrix();
  shaderGlobals::setMatrix("_ViewMatrix", view);
  shaderGlobals::setMatrix("_ProjMatrix", proj);
  shaderGlobals::setMatrix("_ViewProjMatrix", proj * view);
  shaderGlobals::setVector("_CameraPos", vec4(c.node().position(), 1));
  float t = World::exists() ? static_cast<float>(World::current().clock().time()) : 0.f;
  shaderGlobals::setVector("_Time", vec4(t / 20, t, t * 2, t * 3));
  shaderGlobals::setVector("_ScreenParams", vec4(width_, height_, 1.f / width_, 1.f / height_));
  static const int ambient = propertyId("_AmbientColor");
  if (!shaderGlobals::find(ambient)) shaderGlobals::setColor("_AmbientColor", Color(0.25f, 0.25f, 0.3f, 1));
  lightPos_.clear();
  lightColor_.clear();
  for (Light* l : rs.lights()) {
    if (!l->isRunning() || static_cast<int>(lightPos_.size()) >= kMaxLights) continue;
    if (!(static_cast<uint32_t>(l->cullingMask) & static_cast<uint32_t>(c.cullingMask))) continue;
    if (l->lightType == LightType::Directional) lightPos_.push_back(vec4(l->direction(), 0));
    else lightPos_.push_back(vec4(l->node().position(), 1));
    lightColor_.push_back(vec4(vec3(l->color) * l->intensity, l->range));
  }
  shaderGlobals::setFloat("_LightCount", static_cast<float>(lightPos_.size()));
  if (lightPos_.empty()) {
    lightPos_.push_back(vec4(0, -1, 0, 0));
    lightColor_.push_back(vec4(0));
  }
  shaderGlobals::setVectorArray("_LightPosition", lightPos_);
  shaderGlobals::setVectorArray("_LightColor", lightColor_);
}

void GlDevice::drawCamera(RenderSystem& rs, Camera& c) {
  vec4 r = c.pixelRect();
  int x = rectInt(r.x), y = rectInt(r.y), w = rectInt(r.z), h = rectInt(r.w);
  if (w <= 0 || h <= 0) return;
  bindTarget(&screen_);
  api.Viewport(x, y, w, h);
  api.Enable(GL_SCISSOR_TEST);
  api.Scissor(x, y, w, h);
  api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  api.DepthMask(GL_TRUE);
  switch (c.clearFlags) {
    case CameraClear::Skybox:
    case CameraClear::SolidColor:
      api.ClearColor(c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, c.backgroundColor.a);
      api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Depth:
      api.Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
  setCameraGlobals(rs, c);
  drawScene(rs, c);
  api.Disable(GL_SCISSOR_TEST);
  runImageEffects(c, vec4(x, y, w, h));
}

void GlDevice::drawScene(RenderSystem& rs, Camera& c) {
  const Frustum f = c.frustum();
  const uint32_t mask = static_cast<uint32_t>(c.cullingMask);
  const vec3 eye = c.node().position();
  const vec3 fwd = c.node().forward();
  items_.clear();
  for (const RenderSystem::Entry& e : rs.entries()) {
    Renderer* r = e.renderer;
    if (!(mask & e.layerBit) || !r->isRunning() || !f.intersects(e.bounds)) continue;
    const Material& m = r->drawMaterial();
    if (!m.shader()) continue;
    const Mesh* mesh = nullptr;
    if (r->renderKind() == RenderKind::Mesh) {
      mesh = static_cast<MeshRenderer*>(r)->mesh();
      if (!mesh || mesh->indices.empty()) continue;
    }
    items_.push_back({glm::dot(e.bounds.center - eye, fwd), r, &m, mesh, m.renderQueue(), r->sortingOrder,
                      r->renderKind()});
  }
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue >= 2500) {
      // blended: painter's order, far to near
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.depth > b.depth;
    }
    // opaque: batch by shader, material and mesh; front to back within a batch
    if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.depth < b.depth;
  });
  // every mesh instance's matrix goes up in one buffer; a batch draws a run of it
  instances_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    instances_[i] = items_[i].kind == RenderKind::Mesh ? items_[i].renderer->node().localToWorld() : mat4(1);
  if (!instances_.empty()) {
    api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instances_.size() * sizeof(mat4);
    if (bytes > instanceCapacity_) {
      instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
      api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  }
  for (size_t i = 0; i < items_.size();) {
    const DrawItem& it = items_[i];
    if (it.kind != RenderKind::Mesh) {
      dyn_.clear();
      if (it.kind == RenderKind::Line) appendLine(*static_cast<LineRenderer*>(it.renderer), eye);
      else appendParticles(*static_cast<ParticleSystem*>(it.renderer), c);
      if (!dyn_.empty()) drawDynamic(dyn_.data(), dyn_.size(), GL_TRIANGLES, *it.material);
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < items_.size() && items_[j].kind == RenderKind::Mesh && items_[j].material == it.material &&
           items_[j].mesh == it.mesh)
      ++j;
    const Mesh& mesh = *it.mesh;
    uploadMesh(mesh);
    const Shader& s = *it.material->shader();
    if (mesh.gpuIndexCount > 0)
      for (int pass = 0; pass < s.passes; ++pass) {
        Program* p = program(s, pass);
        if (!p) break;
        api.UseProgram(p->id);
        applyState(s);
        applyProperties(*p, it.material);
        api.BindVertexArray(mesh.gpuVao);
        api.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int k = 0; k < 4; ++k)
          api.VertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  reinterpret_cast<void*>(i * sizeof(mat4) + k * sizeof(vec4)));
        api.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.gpuIndexCount), GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(j - i));
        ++drawCalls_;
      }
    i = j;
  }
  api.BindVertexArray(0);
}

void GlDevice::drawDynamic(const DynVertex* v, size_t count, uint32_t mode, const Material& m) {
  const Shader* s = m.shader();
  if (!s || count == 0) return;
  api.BindVertexArray(dynVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  size_t bytes = count * sizeof(DynVertex);
  if (bytes > dynCapacity_) {
    dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
  }
  api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v);
  for (int pass = 0; pass < s->passes; ++pass) {
    Program* p = program(*s, pass);
    if (!p) break;
    api.UseProgram(p->id);
    applyState(*s);
    applyProperties(*p, &m);
    api.BindVertexArray(dynVao_);
    api.DrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++drawCalls_;
  }
  api.BindVertexArray(0);
}

void GlDevice::appendLine(const LineRenderer& l, vec3 eye) {
  const size_t n = l.points.size();
  if (n < 2) return;
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += glm::length(l.worldPoint(i) - l.worldPoint(i - 1));
  if (total <= 0) return;
  float run = 0;
  vec3 prev = l.worldPoint(0);
  for (size_t i = 0; i + 1 < n; ++i) {
    vec3 a = prev, b = l.worldPoint(i + 1);
    float seg = glm::length(b - a);
    float t0 = run / total, t1 = (run + seg) / total;
    vec3 dir = seg > 1e-9f ? (b - a) / seg : vec3(1, 0, 0);
    // the ribbon turns to face the eye about its own axis
    vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
    float sl = glm::length(side);
    side = sl > 1e-9f ? side / sl : vec3(0, 1, 0);
    float w0 = (l.startWidth + (l.endWidth - l.startWidth) * t0) * 0.5f;
    float w1 = (l.startWidth + (l.endWidth - l.startWidth) * t1) * 0.5f;
    Color c0 = l.startColor + (l.endColor - l.startColor) * t0;
    Color c1 = l.startColor + (l.endColor - l.startColor) * t1;
    float u0 = l.tileTexture ? run : t0, u1 = l.tileTexture ? run + seg : t1;
    DynVertex v0{a - side * w0, {u0, 0}, c0}, v1{a + side * w0, {u0, 1}, c0};
    DynVertex v2{b - side * w1, {u1, 0}, c1}, v3{b + side * w1, {u1, 1}, c1};
    dyn_.insert(dyn_.end(), {v0, v2, v3, v0, v3, v1});
    run += seg;
    prev = b;
  }
}

void GlDevice::appendParticles(const ParticleSystem& ps, const Camera& c) {
  const vec3 right = c.node().right(), up = c.node().up();
  const mat4& toWorld = ps.node().localToWorld();
  const bool world = ps.main.worldSpace;
  for (const Particle& p : ps.particles()) {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    float size = p.size * (1 + (ps.main.endSize - 1) * t) * 0.5f;
    Color col = p.color * (Color(1) + (ps.main.endColor - Color(1)) * t);
    vec3 at = world ? p.position : vec3(toWorld * vec4(p.position, 1));
    vec3 r = right * size, u = up * size;
    DynVertex a{at - r - u, {0, 0}, col}, b{at + r - u, {1, 0}, col}, cc{at + r + u, {1, 1}, col},
        d{at - r + u, {0, 1}, col};
    dyn_.insert(dyn_.end(), {a, b, cc, a, cc, d});
  }
}

// ---- image effects

void GlDevice::runImageEffects(Camera& c, vec4 rect) {
  bool any = false;
  for (Component* comp : c.object().components())
    if (comp->isRunning() && dynamic_cast<Behaviour*>(comp)) {
      any = true;
      break;
    }
  if (!any) return;
  int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y), w = static_cast<int>(rect.z),
      h = static_cast<int>(rect.w);
  std::string err;
  for (RenderTarget* t : {&effectA_, &effectB_})
    if ((t->width != w || t->height != h) && !makeTarget(*t, w, h, &err)) {
      log::error("graphics: image effect targets of {} x {}: {}", w, h, err);
      return;
    }
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, effectA_.framebuffer);
  api.BlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  RenderTarget* src = &effectA_;
  RenderTarget* dst = &effectB_;
  bool wrote = false;
  c.object().forEachBehaviour([&](Behaviour& b) {
    if (b.onImage(*src, *dst)) {
      std::swap(src, dst);
      wrote = true;
    }
  });
  if (!wrote) return;
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, src->framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_.framebuffer);
  api.BlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  api.BindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
}

void GlDevice::blit(RenderTarget& src, RenderTarget& dst, Material* material, int pass) {
  if (!src.framebuffer || !dst.framebuffer) {
    log::error("graphics: blit between render targets that this device did not make");
    return;
  }
  if (!material) {
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, src.framebuffer);
    api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.framebuffer);
    api.BlitFramebuffer(0, 0, src.width, src.height, 0, 0, dst.width, dst.height, GL_COLOR_BUFFER_BIT,
                        src.width == dst.width && src.height == dst.height ? GL_NEAREST : GL_LINEAR);
    api.BindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
    return;
  }
  const Shader* s = material->shader();
  if (!s) return;
  if (src.framebuffer == dst.framebuffer) {
    log::error("graphics: an image effect drew a render target into itself; skipped");
    return;
  }
  bindTarget(&dst);
  static const int mainTex = propertyId("_MainTex");
  int first = pass < 0 ? 0 : pass, last = pass < 0 ? s->passes - 1 : std::min(pass, s->passes - 1);
  for (int ps = first; ps <= last; ++ps) {
    Program* p = program(*s, ps);
    if (!p) break;
    api.UseProgram(p->id);
    applyState(*s);
    applyProperties(*p, material);
    // the source image overrides whatever the material holds as _MainTex
    int loc = p->location(mainTex);
    if (loc >= 0) {
      api.ActiveTexture(GL_TEXTURE0 + kMaxTextureUnits - 1);
      api.BindTexture(GL_TEXTURE_2D, src.colorTexture);
      api.Uniform1i(loc, kMaxTextureUnits - 1);
      api.ActiveTexture(GL_TEXTURE0);
    }
    api.BindVertexArray(emptyVao_);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  }
  api.BindVertexArray(0);
}

// ---- debug drawing and overlays

void GlDevice::drawDebug(RenderSystem& rs) {
  Camera* cam = nullptr;
  for (Camera* c : rs.cameras())
    if (c->isRunning() && (!cam || c->main)) cam = c;
  if (!cam) return;
  bindTarget(&screen_);
  setCameraGlobals(rs, *cam);
  dyn_.clear();
  auto line = [&](vec3 a, vec3 b, Color c) { dyn_.insert(dyn_.end(), {DynVertex{a, {0, 0}, c}, DynVertex{b, {0, 0}, c}}); };
  for (const debug::Line& l : debug::lines()) line(l.from, l.to, l.color);
  for (const debug::Sphere& s : debug::spheres()) {
    const int seg = 24;
    for (int axis = 0; axis < 3; ++axis)
      for (int i = 0; i < seg; ++i) {
        float a0 = 6.2831853f * i / seg, a1 = 6.2831853f * (i + 1) / seg;
        auto pt = [&](float a) {
          vec3 p(0);
          p[(axis + 1) % 3] = std::cos(a) * s.radius;
          p[(axis + 2) % 3] = std::sin(a) * s.radius;
          return s.center + p;
        };
        line(pt(a0), pt(a1), s.color);
      }
    if (!s.wire)  // a solid marker: its three axes as well
      for (int axis = 0; axis < 3; ++axis) {
        vec3 d(0);
        d[axis] = s.radius;
        line(s.center - d, s.center + d, s.color);
      }
  }
  if (!dyn_.empty()) {
    Material m(debugShader_);
    drawDynamic(dyn_.data(), dyn_.size(), GL_LINES, m);
  }
  // labels: stb_easy_font quads at the projected point, through the 2D path
  static std::vector<Vertex2D> verts;
  static std::vector<uint32_t> idx;
  static std::vector<char> buf;
  for (const debug::Label& l : debug::labels()) {
    vec3 sp = cam->worldToScreenPoint(l.position);
    if (sp.z <= 0) continue;
    buf.resize(l.text.size() * 300 + 64);
    int quads = stb_easy_font_print(0, 0, const_cast<char*>(l.text.c_str()), nullptr, buf.data(), static_cast<int>(buf.size()));
    verts.clear();
    idx.clear();
    for (int q = 0; q < quads; ++q) {
      uint32_t base = static_cast<uint32_t>(verts.size());
      for (int k = 0; k < 4; ++k) {
        float* f = reinterpret_cast<float*>(buf.data() + (q * 4 + k) * 16);
        verts.push_back({{sp.x + f[0] * 1.5f, sp.y - f[1] * 1.5f}, {0, 0}, l.color});
      }
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!idx.empty()) draw(verts.data(), verts.size(), idx.data(), idx.size(), 0, Style2D::Image);
  }
}

void GlDevice::endFrame(RenderSystem& rs) {
  if (debug::shown()) drawDebug(rs);
  if (!rs.overlays().empty()) {
    bindTarget(&screen_);
    shaderGlobals::setVector("_ScreenParams", vec4(width_, height_, 1.f / width_, 1.f / height_));
    for (const RenderSystem::Overlay& o : rs.overlays()) {
      try {
        o.paint(*this);
      } catch (const std::exception& e) {
        log::error("graphics: an overlay painter failed: {}", e.what());
      }
      clearScissor();
    }
  }
  lastDrawCalls_ = drawCalls_;
  if (ctx_->isWindow()) present();
}

void GlDevice::present() {
  if (!ctx_->isWindow()) return;
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  api.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  ctx_->swap();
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
  if (!texture || !api.IsTexture(texture)) api.GenTextures(1, &texture);
  api.BindTexture(GL_TEXTURE_2D, texture);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void GlDevice::deleteTexture(uint32_t texture) {
  if (texture && texture != whiteTexture_) api.DeleteTextures(1, &texture);
}

void GlDevice::setScissor(int x, int y, int w, int h) {
  api.Enable(GL_SCISSOR_TEST);
  api.Scissor(x, y, std::max(w, 0), std::max(h, 0));
}

void GlDevice::clearScissor() { api.Disable(GL_SCISSOR_TEST); }

void GlDevice::draw(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                    uint32_t texture, Style2D style) {
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
  const Shader& s = style == Style2D::Text ? *textShader_ : *uiShader_;
  Program* p = program(s, 0);
  if (!p) return;
  api.BindVertexArray(uiVao_);
  api.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex2D)), vertices, GL_STREAM_DRAW);
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices, GL_STREAM_DRAW);
  api.UseProgram(p->id);
  applyState(s);
  applyProperties(*p, nullptr);
  static const int mainTex = propertyId("_MainTex");
  int loc = p->location(mainTex);
  api.ActiveTexture(GL_TEXTURE0);
  api.BindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture_);
  if (loc >= 0) api.Uniform1i(loc, 0);
  // indices past the vertices would read out of bounds on the GPU
  for (size_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) {
      log::error("graphics: a 2D draw has index {} past its {} vertices; skipped", indices[i], vertexCount);
      api.BindVertexArray(0);
      return;
    }
  api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount - indexCount % 3), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  api.BindVertexArray(0);
}

}  // namespace engine::gl
