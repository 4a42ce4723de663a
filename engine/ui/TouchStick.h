/// TouchStick: the on-screen stick. While a finger (or the mouse) holds it, the direction from
/// its centre to the pointer, as a fraction of its radius (cut to length 1), is the input's
/// touch-pad drag; the knob follows; letting go releases the pad.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class TouchStick : public Selectable {
  ENGINE_COMPONENT(TouchStick, Selectable)

 public:
  /// Moved to show the drag; optional.
  Ref<RectNode> knob;
  /// How far the knob travels, as a fraction of the stick's half size.
  float travel = 1;

  vec2 direction() const { return direction_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 protected:
  void onDisable() override;

 private:
  void dragTo(vec2 screen);
  void release();
  vec2 direction_{0};
  int pointer_ = 0;
  bool held_ = false;
};

}  // namespace engine::ui
