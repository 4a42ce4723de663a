#include "engine/ui/Toggle.h"

#include "engine/reflect/TypeOf.h"

namespace engine::ui {

void Toggle::describe(Describe<Toggle>& d) {
  d.field("graphic", &Toggle::graphic)
      .property("isOn", &Toggle::isOn, &Toggle::setIsOn)
      .field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // while a scene is still being read the check mark is shown once the toggle wakes
  if (!isRunning()) return;
  showGraphic();
  onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (isRunning()) showGraphic();
}

void Toggle::onEnable() {
  Selectable::onEnable();
  showGraphic();
}

void Toggle::onPointerClick(const PointerEvent& e) {
  if (e.button == 0 && live()) setIsOn(!isOn_);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

}  // namespace engine::ui
