/*
 * Turns one pointer's drag into a direction for the input's touch pad and moves the knob to match.
 * The first press claims the stick by its pointer id, and drags and releases from other pointers
 * leave the direction alone. Letting go or being disabled ends in release, which zeroes the pad so
 * that no drag stays stuck.
 */
#include "engine/ui/TouchStick.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"

#include <algorithm>

namespace engine::ui {

void TouchStick::describe(Describe<TouchStick>& d) {
  d.field("knob", &TouchStick::knob).field("travel", &TouchStick::travel);
}

void TouchStick::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (!live() || held_) return;  // a second finger on the stick is ignored
  held_ = true;
  pointer_ = e.pointerId;
  dragTo(e.position);
}

void TouchStick::onPointerDrag(const PointerEvent& e) {
  if (held_ && e.pointerId == pointer_) dragTo(e.position);
}

void TouchStick::onPointerUp(const PointerEvent& e) {
  Selectable::onPointerUp(e);
  if (held_ && e.pointerId == pointer_) release();
}

void TouchStick::onDisable() {
  Selectable::onDisable();
  if (held_) release();
}

void TouchStick::dragTo(vec2 screen) {
  const RectNode* r = getComponent<RectNode>();
  if (!r) return;
  vec2 half = r->rect().size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) return;
  // Each axis is divided by its own half size. With half sizes of 100, a pointer 150 to the right
  // gives 1.5, cut to 1; at travel 0.5 the knob moves 50.
  vec2 d = (toLocal(*r, screen) - r->rect().center()) / half;
  float len = glm::length(d);
  if (len > 1) d /= len;
  direction_ = d;
  world().system<Input>().touchPad().setDrag(d);
  if (RectNode* k = knob.get()) k->setAnchoredPosition(d * half * travel);
}

void TouchStick::release() {
  held_ = false;
  direction_ = vec2(0);
  world().system<Input>().touchPad().setDrag(vec2(0));
  if (RectNode* k = knob.get()) k->setAnchoredPosition(vec2(0));
}

}  // namespace engine::ui
