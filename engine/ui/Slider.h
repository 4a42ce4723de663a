/// Slider: a value between a minimum and a maximum (always clamped to them, optionally whole
/// numbers), shown by a fill rectangle and a handle that follow it, dragged by the pointer.
/// Built as children: a background first, then a fill area whose first child is the fill; when
/// fillRect is not set it is found there.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// The axis a direction runs along (0 x, 1 y), and whether it runs against it.
inline int axisOf(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
inline bool isReversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

class Slider : public Selectable {
  ENGINE_COMPONENT(Slider, Selectable)

 public:
  Ref<RectNode> fillRect;
  Ref<RectNode> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  Event<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps to [minValue, maxValue] (rounds with wholeNumbers); runs onValueChanged on a change
  /// while the slider is running.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// Changing the range clamps the value into it.
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool on);
  /// The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  float clampValue(float v) const;
  void set(float v, bool notify);
  void updateVisuals();
  void dragTo(vec2 screen);
  float value_ = 0, min_ = 0, max_ = 1;
  bool whole_ = false;
};

// member names for scene files
inline EnumDesc describeEnum(SliderDirection*) {
  return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
}

}  // namespace engine::ui
