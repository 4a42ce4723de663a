/*
 * Computes canvas scale factors and places rectangles from anchors, using only the arguments
 * passed in. place() and anchoredPositionFor() share one reference point, the pivot interpolated
 * between the anchors, and must keep the same formula to remain inverses.
 */
#include "engine/ui/Geometry.h"

#include <cmath>

namespace engine::ui {

namespace {
/// A usable scale: positive and finite, else 1:1.
float sane(float s) { return s > 0 && std::isfinite(s) ? s : 1.f; }
}  // namespace

float canvasScale(vec2 screen, vec2 reference, ScaleMode mode, MatchMode matchMode, float match,
                  float constantFactor) {
  if (mode == ScaleMode::ConstantPixelSize) return sane(constantFactor);
  // a zero (or NaN) size would divide by zero; such a canvas simply draws at 1:1
  if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1.f;
  float sx = screen.x / reference.x;
  float sy = screen.y / reference.y;
  switch (matchMode) {
    case MatchMode::Expand:
      return sane(std::min(sx, sy));
    case MatchMode::Shrink:
      return sane(std::max(sx, sy));
    case MatchMode::MatchWidthOrHeight:
      break;
  }
  // std::clamp would pass a NaN through, so it is treated as 0, which follows the width.
  float m = std::isnan(match) ? 0.f : std::clamp(match, 0.f, 1.f);
  // With sx = 2, sy = 0.5 and m = 0.5 the logs 1 and -1 average to 0, giving scale 1.
  return sane(std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m));
}

namespace {
vec2 lerp2(vec2 a, vec2 b, vec2 t) { return a + (b - a) * t; }
}  // namespace

Placement place(const Rect& parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                vec2 anchoredPosition, vec2 sizeDelta) {
  vec2 psize = parent.size();
  // In a parent 100 wide, anchors 0 to 1 with sizeDelta -20 give width 80; pivot 0.5 and no offset
  // place it from 10 to 90. Equal anchors leave sizeDelta as the whole size.
  vec2 size = psize * (anchorMax - anchorMin) + sizeDelta;
  vec2 reference = parent.min + psize * lerp2(anchorMin, anchorMax, pivot);
  vec2 pivotPoint = reference + anchoredPosition;
  Placement p;
  p.pivotPoint = pivotPoint;
  p.rect.min = pivotPoint - size * pivot;
  p.rect.max = p.rect.min + size;
  return p;
}

vec2 anchoredPositionFor(const Rect& parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                         vec2 pivotPoint) {
  vec2 reference = parent.min + parent.size() * lerp2(anchorMin, anchorMax, pivot);
  return pivotPoint - reference;
}

}  // namespace engine::ui
