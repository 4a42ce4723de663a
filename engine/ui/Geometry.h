/// UI geometry: screen rectangles, the anchor layout of rectangle nodes and the canvas scale
/// that maps a reference resolution onto the window. Pure functions, no scene objects, so the
/// layout rules can be tested and reused by the inspector without a world.
#pragma once

#include "engine/math/Math.h"

#include <algorithm>

namespace engine::ui {

/// An axis-aligned rectangle; y grows upwards like screen coordinates.
struct Rect {
  vec2 min{0};
  vec2 max{0};

  static Rect fromPosSize(vec2 pos, vec2 size) { return {pos, pos + size}; }
  vec2 size() const { return max - min; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  vec2 center() const { return (min + max) * 0.5f; }
  /// Half-open on the top and right edges, so two touching rectangles never both contain a point.
  bool contains(vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  /// The point at normalised coordinates (0, 0) bottom-left to (1, 1) top-right.
  vec2 at(vec2 normalized) const { return min + normalized * size(); }
  bool operator==(const Rect&) const = default;
};

/// How a canvas turns its reference resolution into a scale factor.
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
/// With ScaleWithScreenSize: follow width, height or a blend (`match`), or fit/fill the screen.
enum class MatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

/// Canvas units to pixels. `match` 0 follows the width, 1 the height; in between the factors
/// blend on a log scale so that halving one side and doubling the other cancels out.
float canvasScale(vec2 screen, vec2 reference, ScaleMode mode, MatchMode matchMode, float match,
                  float constantFactor = 1);

/// The placement a rectangle node gets inside its parent's rectangle (both in the parent's
/// local space): the rectangle itself and where its pivot lands.
struct Placement {
  Rect rect;
  vec2 pivotPoint{0};
};

/// Anchors are fractions of the parent's rectangle; the size is the anchors' span plus
/// `sizeDelta`; `anchoredPosition` offsets the pivot from its anchor reference point.
Placement place(const Rect& parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                vec2 anchoredPosition, vec2 sizeDelta);

/// The inverse: the anchored position that puts the pivot at `pivotPoint` (parent space).
vec2 anchoredPositionFor(const Rect& parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                         vec2 pivotPoint);

}  // namespace engine::ui
