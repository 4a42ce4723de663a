// The gestures: each reads the touches by index, in the order they began.
#include "game/controls/TouchGestures.h"

#include "engine/core/Node.h"
#include "engine/reflect/TypeOf.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace shmup {

// Turns finger movement into movement or rotation of the component's node, frame by frame. The
// pinch gestures share `pinchAmount`, which rebuilds each finger's previous position by
// subtracting its delta; fingers 200 apart that are now 180 apart give 20. Each `onFrame` first
// checks the exact finger count, then copies the touches into the component's fields and applies
// the amount scaled by its sensitivities. No gesture builds up a total of its own: the node's
// transform holds the result.
float pinchAmount(const engine::Touch& a, const engine::Touch& b) {
  engine::vec2 aBefore = a.position - a.delta;
  engine::vec2 bBefore = b.position - b.delta;
  return glm::distance(aBefore, bBefore) - glm::distance(a.position, b.position);
}

namespace {

// Works for any component with these three field names, so the classes need no common base.
template <class T>
void sensitivities(engine::Describe<T>& d) {
  d.field("sensitivityX", &T::sensitivityX)
      .field("sensitivityY", &T::sensitivityY)
      .field("sensitivityZ", &T::sensitivityZ);
}

/// Moves `node` locally by the pinch of a and b along the sensitivities.
template <class T>
void pinchMove(T& c, const engine::Touch& a, const engine::Touch& b) {
  c.touchZero = a;
  c.touchOne = b;
  float d = pinchAmount(a, b);
  // Local position is used, so the direction follows the parent's axes. A pinch of 20 with
  // sensitivityX 0.01 moves the node 0.2 along x, and opening the fingers by as much moves it
  // back.
  engine::Node& n = c.node();
  n.setLocalPosition(n.localPosition() +
                     engine::vec3(d * c.sensitivityX, d * c.sensitivityY, d * c.sensitivityZ));
}

}  // namespace

void PinchMove2::describe(engine::Describe<PinchMove2>& d) {
  sensitivities(d);
  d.field("touchZero", &PinchMove2::touchZero).field("touchOne", &PinchMove2::touchOne);
}

void PinchMove2::onFrame() {
  engine::Input& in = engine::Input::current();
  if (in.touchCount() != 2) return;
  pinchMove(*this, in.getTouch(0), in.getTouch(1));
}

void PinchMove3::describe(engine::Describe<PinchMove3>& d) {
  sensitivities(d);
  d.field("touchZero", &PinchMove3::touchZero).field("touchOne", &PinchMove3::touchOne);
}

void PinchMove3::onFrame() {
  engine::Input& in = engine::Input::current();
  if (in.touchCount() != 3) return;
  pinchMove(*this, in.getTouch(0), in.getTouch(2));
}

void PinchVerticalTranslation::describe(engine::Describe<PinchVerticalTranslation>& d) {
  d.field("sensitivity", &PinchVerticalTranslation::sensitivity)
      .field("touchZero", &PinchVerticalTranslation::touchZero)
      .field("touchOne", &PinchVerticalTranslation::touchOne)
      .field("touchTwo", &PinchVerticalTranslation::touchTwo)
      .field("boundsOnHeight", &PinchVerticalTranslation::boundsOnHeight);
}

void PinchVerticalTranslation::onFrame() {
  engine::Input& in = engine::Input::current();
  if (in.touchCount() != 3) return;
  touchZero = in.getTouch(0);
  touchOne = in.getTouch(1);
  touchTwo = in.getTouch(2);
  float step = pinchAmount(touchZero, touchTwo) * sensitivity;
  // World height, unlike the local moves above, so with boundsOnHeight the limits hold wherever
  // the parent stands. At height 7.5 a pinch of 4 at sensitivity 0.5 asks for 9.5 and ends at 8.
  engine::vec3 p = node().position();
  if (boundsOnHeight)
    p.y = std::clamp(p.y + step, kLow, kHigh);
  else
    p.y += std::clamp(step, kLow, kHigh);
  node().setPosition(p);
}

void TouchRotate::describe(engine::Describe<TouchRotate>& d) {
  sensitivities(d);
  d.field("touchZero", &TouchRotate::touchZero)
      .field("useDragDistance", &TouchRotate::useDragDistance);
}

void TouchRotate::onFrame() {
  engine::Input& in = engine::Input::current();
  if (in.touchCount() != 1) return;
  touchZero = in.getTouch(0);
  // Both amounts are lengths and so never negative: the signs of the sensitivities alone set the
  // direction of the turn. With useDragDistance, a delta of (3, 4) gives 5.
  float a = useDragDistance ? glm::length(touchZero.delta)
                            : glm::length(touchZero.position - touchZero.delta);
  // added to the Euler angles as the rotation shows them, so each turn stays about its own axis
  node().setLocalEulerAngles(node().localEulerAngles() +
                             engine::vec3(a * sensitivityX, a * sensitivityY, a * sensitivityZ));
}

}  // namespace shmup
