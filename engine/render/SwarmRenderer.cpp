// The swarm's quads: each member's position and heading from its node, turned to face the
// camera about the heading, as one matrix a member for the instanced quad.
#include "engine/render/SwarmRenderer.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/swarm/Swarm.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

void SwarmRenderer::describe(Describe<SwarmRenderer>& d) {
  d.field("length", &SwarmRenderer::length)
      .field("width", &SwarmRenderer::width)
      .field("drawLayers", &SwarmRenderer::drawLayers);
}

std::string SwarmRenderer::contentError() const {
  if (!(length >= 0) || !(width >= 0))
    return fmt::format("length and width must be 0 or more, are {} and {}", length, width);
  return {};
}

void SwarmRenderer::onCreate() {
  if (!sharedMaterial()) setSharedMaterial(Material::findAsset("Default-Swarm"));
}

Bounds SwarmRenderer::worldBounds() const { return {vec3(0), vec3(1e30f)}; }

void SwarmRenderer::appendDrawItems(DrawContext& ctx) const {
  const Swarm* swarm = world().findSystem<Swarm>();
  static const Mesh* quad = Mesh::findAsset("Quad");
  if (!swarm || swarm->size() == 0 || !quad) return;
  const std::vector<Node*>& nodes = swarm->nodes();
  const uint32_t layers = static_cast<uint32_t>(drawLayers);
  models_.resize(nodes.size());
  mat4* out = models_.data();
  const vec3 view = ctx.camera().node().forward();
  const vec3 camUp = ctx.camera().node().up();
  for (const Node* node : nodes) {
    if (!node || (layers != ~0u && !(layers >> (node->object().layer() & 31) & 1))) continue;
    vec3 along = node->forward();
    // across the heading and the line of sight; a member flying at the camera shows its width
    vec3 side = glm::cross(view, along);
    float s2 = glm::dot(side, side);
    if (s2 < 1e-12f) {
      along = camUp;
      side = glm::cross(view, camUp);
      s2 = glm::dot(side, side);
    }
    side *= width / std::sqrt(s2);
    mat4& m = *out++;
    m[0] = vec4(along * length, 0);  // the quad's x
    m[1] = vec4(side, 0);            // its y
    m[2] = vec4(-view, 0);
    m[3] = vec4(node->position(), 1);
  }
  ctx.meshInstances(*quad, drawMaterial(), models_.data(),
                    static_cast<size_t>(out - models_.data()));
}

}  // namespace engine
