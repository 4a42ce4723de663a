/// The depth-and-normals image of a camera: its opaque meshes drawn again, before its own
/// drawing, into a render target of the camera's size, each pixel holding linear depth and the
/// view-space normal (see shaders/include/DepthNormalsEncode.glsl). Effects read it as the global
/// texture "_CameraDepthNormalsTexture"; "_ProjectionParams" is (1, near, far, 1 / far).
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Material;
class Shader;

class DepthNormalsPass {
 public:
  DepthNormalsPass();
  ~DepthNormalsPass();

  /// Writes into `out` the steps that draw `cameraList`'s opaque, depth-writing meshes into the
  /// pass's target: a cleared view (depth 1, normal towards the eye), then each mesh step through
  /// its shader's depth-normals companion (the shader "DepthNormals" unless it names its own).
  /// Vertex arrays, full-screen passes and blended items do not reach the image.
  void build(const Camera& camera, const DrawList& cameraList, DrawList& out);

  /// The image the last build draws into, sized to the camera's rectangle.
  RenderTarget& target() { return target_; }
  /// A texture standing for the target, which materials and globals can name.
  Texture& texture() { return texture_; }
  /// The material a shader's meshes draw through here; nullptr when it has no companion.
  const Material* replacement(const Shader& shader);

 private:
  struct Replacement {
    const Shader* shader;
    std::unique_ptr<Material> material;  // null: no companion could be found
  };
  RenderTarget target_;
  Texture texture_;
  std::vector<Replacement> replacements_;
};

}  // namespace engine
