/// Button: a click on it (press and release over it, or a scripted click) runs its onClick
/// bindings and listeners.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
  ENGINE_COMPONENT(Button, Selectable)

 public:
  Event<> onClick;

  /// Runs onClick when the button is interactable and running.
  void click();
  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
