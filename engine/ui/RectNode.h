/// RectNode: the rectangle of a UI object inside its parent's rectangle, from anchors (fractions
/// of the parent), a pivot, a size delta and an anchored position. The object's node stays the
/// truth for where the pivot is, so tweens and code that move the node just work; the anchored
/// position is the pivot's offset from its anchor point, and a parent that resizes (a window
/// turning from portrait to landscape) carries its children along with their anchors.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class RectNode : public Component {
  ENGINE_COMPONENT(RectNode, Component)

 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  /// The size beyond what the anchors span (with anchors together, the size itself).
  vec2 sizeDelta{100, 100};

  vec2 anchoredPosition() const;
  /// Moves the node so its pivot sits this far from the anchor point (applied at the next layout
  /// when the rectangle has never been laid out).
  void setAnchoredPosition(vec2 p);
  /// The current size; setting it changes sizeDelta so the rectangle gets exactly that size.
  vec2 size() const { return rect_.size(); }
  void setSize(vec2 s);
  float width() const { return size().x; }
  float height() const { return size().y; }

  /// The rectangle in the node's own space (the pivot at the origin), as of the last layout.
  const Rect& rect() const { return rect_; }
  /// Its four corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
  void screenCorners(vec2 (&out)[4]) const;
  /// The screen-pixel bounding box of those corners.
  Rect screenRect() const;

  /// Layout: places the rectangle inside `parent` (the parent's rectangle in the parent's space).
  void layout(const Rect& parent, const Node* parentNode);

 private:
  Rect rect_;
  // The anchored position waiting for the first layout, and where the node stood when it was
  // given: a node that code moved since (a clone placed at a point) keeps where code put it.
  vec2 pending_{0};
  vec2 pendingNode_{0};
  bool hasPending_ = true;
  vec2 lastRef_{0};  // the anchor reference point at the last layout
  const Node* lastParent_ = nullptr;
  bool placed_ = false;
};

}  // namespace engine::ui
