/// MeshRenderer: draws a mesh (by name: a primitive, a shape or a run-time mesh, or the one of
/// its object's MeshFilter) with its material. Renderers with the same mesh and the same shared
/// material draw as one instanced batch, so a thousand bullets cost one draw call.
#pragma once

#include "engine/reflect/Codec.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer, Renderer)
 public:
  /// Its own mesh, else its MeshFilter's; nullptr when neither.
  Mesh* mesh() const;
  void setMesh(Mesh* m) {
    mesh_.ptr = m;
    mesh_.name = m ? m->name : std::string();
  }
  Bounds worldBounds() const override;
  void appendDrawItems(DrawContext& ctx) const override;

 private:
  Asset<Mesh> mesh_;
};

}  // namespace engine
