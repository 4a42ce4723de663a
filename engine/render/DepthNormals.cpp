// The depth-and-normals pass: the camera's finished list re-read with each opaque mesh step sent
// through a replacement material, into an image of its own.
#include "engine/render/DepthNormals.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {

DepthNormalsPass::DepthNormalsPass() {
  texture_.name = "_CameraDepthNormalsTexture";
  texture_.renderTarget = &target_;
  texture_.repeat = false;
}

DepthNormalsPass::~DepthNormalsPass() {
  // the global must not outlive the image it names
  if (shaderGlobals::getTexture(texture_.name) == &texture_)
    shaderGlobals::setTexture(texture_.name, nullptr);
}

const Material* DepthNormalsPass::replacement(const Shader& shader) {
  for (const Replacement& r : replacements_)
    if (r.shader == &shader) return r.material.get();
  // first sight of this shader: look its companion up once, so a missing one is logged once
  Shader* companion =
      Shader::find(shader.depthNormals.empty() ? "DepthNormals" : shader.depthNormals);
  replacements_.push_back({&shader, companion ? std::make_unique<Material>(companion) : nullptr});
  return replacements_.back().material.get();
}

void DepthNormalsPass::build(const Camera& camera, const DrawList& cameraList, DrawList& out) {
  out.clear();
  if (cameraList.empty()) return;
  const glm::ivec4 rect = cameraList.commands.front().targetRect;
  target_.width = rect.z;
  target_.height = rect.w;
  const float far = camera.farClipPlane > 0 ? camera.farClipPlane : 1.f;
  shaderGlobals::setVector("_ProjectionParams", vec4(1, camera.nearClipPlane, far, 1.f / far));
  shaderGlobals::setTexture("_CameraDepthNormalsTexture", &texture_);
  // the clear colour decodes as depth 1 and the normal (0, 0, 1)
  out.view({0, 0, rect.z, rect.w}, CameraClear::SolidColor, Color(1, 1, 0.5f, 0.5f));
  out.commands.back().target = &target_;
  out.instances = cameraList.instances;
  for (const DrawCommand& c : cameraList.commands) {
    if (c.op != DrawCommand::Op::Meshes || !c.material) continue;
    const Shader* s = c.material->shader();
    if (!s || c.material->renderQueue() >= 2500 || !s->zwrite) continue;
    const Material* m = replacement(*s);
    if (!m) continue;
    DrawCommand step = c;
    step.material = m;
    out.commands.push_back(step);
  }
}

}  // namespace engine
