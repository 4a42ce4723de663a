/// Toggle: an on/off switch; a click flips it, and every change of state runs onValueChanged
/// with the new state. Its check mark graphic shows only while it is on.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle, Selectable)

 public:
  /// Shown while on (the check mark).
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Runs onValueChanged when the state changes while the toggle is running.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void onPointerClick(const PointerEvent& e) override;

 protected:
  void onEnable() override;

 private:
  void showGraphic();
  bool isOn_ = true;
};

}  // namespace engine::ui
