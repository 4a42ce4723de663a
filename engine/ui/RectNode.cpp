/*
 * Keeps a node's position and rectangle in step with its anchors. layout records the anchor
 * reference point in lastRef_, and from then on the anchored position is simply the node's local
 * position less that point. Before the first layout a given offset waits in pending_.
 */
#include "engine/ui/RectNode.h"

#include "engine/reflect/TypeOf.h"

#include <algorithm>

namespace engine::ui {

void RectNode::describe(Describe<RectNode>& d) {
  d.field("anchorMin", &RectNode::anchorMin)
      .field("anchorMax", &RectNode::anchorMax)
      .field("pivot", &RectNode::pivot)
      .field("sizeDelta", &RectNode::sizeDelta)
      .property("anchoredPosition", &RectNode::anchoredPosition, &RectNode::setAnchoredPosition);
}

vec2 RectNode::anchoredPosition() const {
  if (!placed_ || hasPending_) return pending_;
  return vec2(node().localPosition()) - lastRef_;
}

void RectNode::setAnchoredPosition(vec2 p) {
  if (!placed_) {
    pending_ = p;
    // Lets layout see whether code moved the node in the meantime, in which case the waiting
    // offset is dropped.
    pendingNode_ = vec2(node().localPosition());
    hasPending_ = true;
    return;
  }
  vec3 lp = node().localPosition();
  node().setLocalPosition(vec3(lastRef_ + p, lp.z));
}

void RectNode::setSize(vec2 s) {
  // Works on the difference, so the anchors' span need not be known: going from 100 to 130 adds
  // 30. rect_ is updated too, so size() is right before the next layout.
  sizeDelta += s - rect_.size();
  rect_.min = -s * pivot;
  rect_.max = rect_.min + s;
}

// If the same parent's reference point goes from 50 to 80, a node at 60 moves to 90 and keeps its
// offset of 10.
void RectNode::layout(const Rect& parent, const Node* parentNode) {
  Placement p = place(parent, anchorMin, anchorMax, pivot, vec2(0), sizeDelta);
  vec2 ref = p.pivotPoint;  // with no offset, the pivot lands on the anchor reference point
  vec3 lp = node().localPosition();
  if (hasPending_) {
    if (vec2(lp) == pendingNode_) node().setLocalPosition(vec3(ref + pending_, lp.z));
    hasPending_ = false;
  } else if (placed_ && parentNode == lastParent_ && ref != lastRef_) {
    // the parent's rectangle changed: keep the offset from the anchor
    node().setLocalPosition(vec3(vec2(lp) + ref - lastRef_, lp.z));
  }
  // re-parented or never placed: the node is where code put it; measure from there
  lastRef_ = ref;
  lastParent_ = parentNode;
  placed_ = true;
  vec2 size = p.rect.size();
  rect_.min = -size * pivot;
  rect_.max = rect_.min + size;
}

void RectNode::screenCorners(vec2 (&out)[4]) const {
  const mat4& m = node().localToWorld();
  const vec2 local[4] = {
      rect_.min, {rect_.max.x, rect_.min.y}, rect_.max, {rect_.min.x, rect_.max.y}};
  for (int i = 0; i < 4; ++i) out[i] = vec2(m * vec4(local[i], 0, 1));
}

Rect RectNode::screenRect() const {
  vec2 c[4];
  screenCorners(c);
  Rect r{c[0], c[0]};
  for (auto& p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

}  // namespace engine::ui
