/*
 * Holds a value within a range and shows it by moving the anchors of the fill and the handle. Each
 * new value passes through set, which clamps it and lets storeAndNotify store it, call
 * updateVisuals and then tell the listeners. A press or drag goes through dragTo, which turns the
 * screen point into a fraction of the track and ends in setValue. The range setters store the new
 * limit first, then send the current value down the same path.
 */
#include "engine/ui/Slider.h"

#include "engine/reflect/TypeOf.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::describe(Describe<Slider>& d) {
  d.field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("direction", &Slider::direction)
      .property("minValue", &Slider::minValue, &Slider::setMinValue)
      .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
      .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
      .property("value", &Slider::value, &Slider::setValue)
      .field("onValueChanged", &Slider::onValueChanged);
}

float Slider::clampValue(float v) const {
  // NaN would pass through std::clamp, and as it never equals itself, storeAndNotify would see a
  // change every time.
  if (std::isnan(v)) v = min_;
  // The setters accept a minimum above the maximum, while std::clamp needs its bounds in order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  storeAndNotify(*this, value_, clampValue(v), notify, onValueChanged, [this] { updateVisuals(); });
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }
void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  set(value_, true);
}
void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  set(value_, true);
}
void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  // A range that runs downwards works too: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }

void Slider::onCreate() {
  Selectable::onCreate();
  if (!fillRect) {
    // background first, then the fill area whose first child is the fill
    if (Node* area = node().child(1))
      if (Node* fill = area->child(0))
        fillRect = Ref<RectNode>(fill->object().getComponent<RectNode>());
  }
}

void Slider::onEnable() {
  Selectable::onEnable();
  updateVisuals();
}

void Slider::updateVisuals() {
  const float t = normalizedValue();
  const int axis = axisOf(direction);
  const bool reversed = isReversed(direction);
  // At t = 0.3 the fill spans 0 to 0.3 with the handle at 0.3; reversed, it spans 0.7 to 1 with
  // the handle at 0.7.
  if (RectNode* f = fillRect.get()) {
    f->anchorMin[axis] = reversed ? 1 - t : 0;
    f->anchorMax[axis] = reversed ? 1 : t;
  }
  if (RectNode* h = handleRect.get())
    h->anchorMin[axis] = h->anchorMax[axis] = reversed ? 1 - t : t;
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  // The base's early return does not stop this override, so the same test is repeated before the
  // value moves.
  if (live() && e.button == 0) dragTo(e.position);
}

void Slider::onPointerDrag(const PointerEvent& e) {
  if (live() && e.button == 0) dragTo(e.position);
}

void Slider::dragTo(vec2 screen) {
  // the fill moves inside its area; without one, inside the slider itself
  const RectNode* area = nullptr;
  if (RectNode* f = fillRect.get())
    if (Node* p = f->node().parent()) area = p->object().getComponent<RectNode>();
  if (!area) area = getComponent<RectNode>();
  if (!area) return;
  const int axis = axisOf(direction);
  const bool reversed = isReversed(direction);
  vec2 local = toLocal(*area, screen);
  float extent = area->rect().size()[axis];
  if (extent <= 0) return;
  // With the area's min at -50 and an extent of 200, local 100 gives 150 / 200 = 0.75, or 0.25
  // when reversed.
  float t = std::clamp((local[axis] - area->rect().min[axis]) / extent, 0.f, 1.f);
  setNormalizedValue(reversed ? 1 - t : t);
}

}  // namespace engine::ui
