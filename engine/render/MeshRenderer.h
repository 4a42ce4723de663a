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
  // the last world bounds and what they came from: recomputed only when the node moved or
  // the mesh changed, since the visibility pass asks every frame
  // (a copy, as in a clone, starts without: its node is another)
  struct BoundsCache {
    Bounds world, mesh;
    const Mesh* source = nullptr;
    uint32_t moves = 0;
    bool known = false;
    BoundsCache() = default;
    BoundsCache(const BoundsCache&) {}
    BoundsCache& operator=(const BoundsCache&) {
      known = false;
      return *this;
    }
  };
  mutable BoundsCache cache_;
};

}  // namespace engine
