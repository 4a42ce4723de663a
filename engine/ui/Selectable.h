/// Selectable: the base of the widgets a player works (button, toggle, slider, scroll bar,
/// drop-down list, input field): whether it takes input at all, and the tint its target
/// graphic shows while pressed or disabled. The UI hands it drags while a press it took lasts.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class RectNode;

class Selectable : public Behaviour {
  ENGINE_COMPONENT(Selectable, Behaviour)

 public:
  /// The graphic that shows the widget's state; its own object's graphic when not set.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool isPressed() const { return pressed_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  /// The pointer moved while the press this widget took goes on.
  virtual void onPointerDrag(const PointerEvent& /*e*/) {}

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  /// Whether it reacts now: interactable and running.
  bool live() const { return interactable_ && isRunning(); }
  /// A screen point in the space of `rect`'s node.
  static vec2 toLocal(const RectNode& rect, vec2 screen);

 private:
  void applyTint();
  bool interactable_ = true;
  bool pressed_ = false;
};

/// Stores a value widget's new (already clamped) value, refreshes its look, and tells the
/// listeners when the value changed while the widget runs: one rule for sliders, scroll bars
/// and drop-downs, so none of them notifies on a no-change or while asleep.
template <class V, class Refresh>
void storeAndNotify(const Component& widget, V& value, V next, bool notify, Event<V>& changed,
                    Refresh&& refresh) {
  bool differs = next != value;
  value = next;
  refresh();
  if (differs && notify && widget.isRunning()) changed.invoke(value);
}

}  // namespace engine::ui
