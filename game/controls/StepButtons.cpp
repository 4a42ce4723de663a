// The step buttons' one operation each, callable by name from a UI button.
#include "game/controls/StepButtons.h"

#include "engine/core/Node.h"
#include "engine/reflect/TypeOf.h"

namespace shmup {

// Shifts or turns another node by a fixed step per call. Each class exposes its target, its step
// and `onButton` by name through `describe`, and keeps no state between presses.
void moveButton::describe(engine::Describe<moveButton>& d) {
  d.field("objectTransform", &moveButton::objectTransform)
      .field("translate", &moveButton::translate)
      .call("onButton", &moveButton::onButton);
}

void moveButton::onButton() {
  engine::Node& n = *objectTransform;
  // The step is added in the parent's space, so the node's own rotation does not bend it.
  n.setLocalPosition(n.localPosition() + translate);
}

void rotateButton::describe(engine::Describe<rotateButton>& d) {
  d.field("objectTransform", &rotateButton::objectTransform)
      .field("rotation", &rotateButton::rotation)
      .call("onButton", &rotateButton::onButton);
}

void rotateButton::onButton() {
  engine::Node& n = *objectTransform;
  n.setLocalEulerAngles(n.localEulerAngles() + rotation);
}

}  // namespace shmup
