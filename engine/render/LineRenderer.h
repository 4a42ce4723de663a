/// LineRenderer: a polyline of points (world space, or the object's local space) drawn as a
/// camera-facing ribbon of one width and colour through its material (the line shader by default).
#pragma once

#include "engine/reflect/Type.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
  ENGINE_COMPONENT(LineRenderer, Renderer)
 public:
  std::vector<vec3> points;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  /// Repeats the texture along the line once per unit of length, instead of stretching it.
  bool tileTexture = false;

  int positionCount() const { return static_cast<int>(points.size()); }
  void setPositionCount(int n) { points.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  /// Out-of-range indices are ignored (logged once), rather than writing past the end.
  void setPosition(int index, vec3 p);
  vec3 getPosition(int index) const;
  void setPositions(const std::vector<vec3>& p) { points = p; }
  void setWidth(float w) { startWidth = endWidth = w; }
  void setColor(Color c) { startColor = endColor = c; }
  /// A point in world space.
  vec3 worldPoint(size_t i) const;

  Bounds worldBounds() const override;
  void appendDrawItems(DrawContext& ctx) const override;

 protected:
  void onCreate() override;
};

}  // namespace engine
