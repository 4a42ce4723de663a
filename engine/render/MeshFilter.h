/// MeshFilter: which mesh the mesh renderer of its object draws, when the renderer names none.
/// Code that builds geometry at run time (a grid spread over the water) sets it here.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter, Component)
 public:
  Mesh* sharedMesh() const { return mesh_.ptr; }
  void setSharedMesh(Mesh* m) {
    mesh_.ptr = m;
    mesh_.name = m ? m->name : std::string();
  }

 private:
  Asset<Mesh> mesh_;
};

}  // namespace engine
