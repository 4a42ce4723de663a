/*
 * Keeps a value in [0, 1] and shows it by moving the handle's anchors. Presses and drags go
 * through dragTo, which turns a screen point into a value for setValue. The handle covers size_ of
 * the track, so the value spans only the remaining 1 - size_; updateVisuals and dragTo must share
 * this mapping, or the handle would slip from the pointer.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/reflect/TypeOf.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Scrollbar::describe(Describe<Scrollbar>& d) {
  d.field("handleRect", &Scrollbar::handleRect)
      .field("direction", &Scrollbar::direction)
      .property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps)
      .property("size", &Scrollbar::size, &Scrollbar::setSize)
      .property("value", &Scrollbar::value, &Scrollbar::setValue)
      .field("onValueChanged", &Scrollbar::onValueChanged);
}

void Scrollbar::set(float v, bool notify) {
  if (std::isnan(v)) v = 0;
  v = std::clamp(v, 0.f, 1.f);
  // With 5 steps 0.6 becomes round(2.4) / 4 = 0.5. Counts of 0 and 1 leave the value continuous
  // and would not divide sensibly.
  if (steps_ > 1) v = std::round(v * (steps_ - 1)) / (steps_ - 1);
  storeAndNotify(*this, value_, v, notify, onValueChanged, [this] { updateVisuals(); });
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }
void Scrollbar::setSize(float s) {
  size_ = std::isnan(s) ? 0 : std::clamp(s, 0.f, 1.f);
  updateVisuals();
}
void Scrollbar::setNumberOfSteps(int n) {
  steps_ = std::max(0, n);
  set(value_, true);
}

void Scrollbar::onEnable() {
  Selectable::onEnable();
  updateVisuals();
}

void Scrollbar::updateVisuals() {
  RectNode* h = handleRect.get();
  if (!h) return;
  const int axis = axisOf(direction);
  const bool reversed = isReversed(direction);
  // With size 0.2, value 0.5 starts the handle at 0.4 and value 1 at 0.8; reversed, value 1 starts
  // it at 0.
  float start = value_ * (1 - size_);
  if (reversed) start = 1 - size_ - start;
  h->anchorMin[axis] = start;
  h->anchorMax[axis] = start + size_;
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  // Only the press sets grab_; the drags that follow reuse it, so the handle does not jump.
  if (live() && e.button == 0) dragTo(e.position, true);
}

void Scrollbar::onPointerDrag(const PointerEvent& e) {
  if (live() && e.button == 0) dragTo(e.position, false);
}

void Scrollbar::dragTo(vec2 screen, bool start) {
  // the handle moves inside its parent (the sliding area); without a handle, the bar itself
  const RectNode* track = nullptr;
  if (RectNode* h = handleRect.get())
    if (Node* p = h->node().parent()) track = p->object().getComponent<RectNode>();
  if (!track) track = getComponent<RectNode>();
  if (!track) return;
  const int axis = axisOf(direction);
  const bool reversed = isReversed(direction);
  float extent = track->rect().size()[axis];
  if (extent <= 0) return;
  float t = (toLocal(*track, screen)[axis] - track->rect().min[axis]) / extent;
  if (reversed) t = 1 - t;
  float handleStart = value_ * (1 - size_);
  if (start) {
    // a press on the handle keeps the point grabbed; a press beside it centres the handle there
    grab_ = (t >= handleStart && t <= handleStart + size_) ? t - handleStart : size_ * 0.5f;
  }
  float free = 1 - size_;
  // A handle as long as the track has nowhere to go, so the value stays and the division is
  // avoided.
  if (free <= 0) return;
  // With size 0.2, grab 0.1 and t 0.5 the value is 0.4 / 0.8 = 0.5. A pointer beyond the track
  // gives a value out of range, which set clamps.
  setValue((t - grab_) / free);
}

}  // namespace engine::ui
