/// SwarmRenderer: draws the members of the world's swarm (engine/swarm/Swarm.h) on its layers
/// as one instanced step of camera-facing quads stretched along each member's heading, read
/// straight from the swarm's arrays: a hundred thousand shots cost two triangles and one
/// matrix each, and no renderer, bounds or visibility test of their own. Its material defaults
/// to "Default-Swarm" (the cheap, unlit Swarm shader, coloured by its "_Color").
#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class SwarmRenderer : public Renderer {
  ENGINE_COMPONENT(SwarmRenderer, Renderer)
 public:
  float length = 0.4f;  // along the heading
  float width = 0.16f;  // across it
  /// Members whose object is on one of these layers (-1: every member).
  int drawLayers = -1;

  /// Everywhere: the members are spread over the whole stage, and a quad outside the view
  /// costs the rasterizer next to nothing.
  Bounds worldBounds() const override;
  void appendDrawItems(DrawContext& ctx) const override;
  std::string contentError() const;

 protected:
  void onCreate() override;

 private:
  // the quads' placements, rebuilt for each camera; the list reads them until it is built
  mutable std::vector<mat4> models_;
};

}  // namespace engine
