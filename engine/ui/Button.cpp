/*
 * Sends pointer clicks of button 0 and calls by the name "Click" through one live() check into
 * onClick.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/TypeOf.h"

namespace engine::ui {

void Button::describe(Describe<Button>& d) {
  d.field("onClick", &Button::onClick).call("Click", &Button::click);
}

void Button::click() {
  if (live()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) click();
}

}  // namespace engine::ui
