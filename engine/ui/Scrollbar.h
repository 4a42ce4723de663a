/// Scrollbar: a handle of a given size (a fraction of the track) at a value from 0 to 1,
/// dragged by the pointer; changes run onValueChanged with the new value.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

class Scrollbar : public Selectable {
  ENGINE_COMPONENT(Scrollbar, Selectable)

 public:
  Ref<RectNode> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  Event<float> onValueChanged;

  float value() const { return value_; }
  /// Clamped to [0, 1] and snapped to the steps when there are any.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  /// The handle's share of the track, clamped to [0, 1].
  float size() const { return size_; }
  void setSize(float s);
  /// 0 or 1: continuous; more: the value snaps to that many positions.
  int numberOfSteps() const { return steps_; }
  void setNumberOfSteps(int n);

  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;

 protected:
  void onEnable() override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void dragTo(vec2 screen, bool start);
  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  float grab_ = 0;  // where on the handle the press began, as a fraction of the track
};

}  // namespace engine::ui
