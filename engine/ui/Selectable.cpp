/*
 * Keeps a widget's interactable and pressed state and shows it as a tint on the target graphic,
 * with disabled winning over pressed. A press with button 0 sets the pressed state while the
 * widget is live; release, disabling or losing interactable clears it. Derived widgets can call
 * these versions from their overrides and use toLocal to read pointer positions.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/RectNode.h"

namespace engine::ui {

void Selectable::describe(Describe<Selectable>& d) {
  d.property("interactable", &Selectable::interactable, &Selectable::setInteractable)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor);
}

void Selectable::setInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  if (isRunning()) applyTint();
}

void Selectable::onCreate() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(getComponent<Graphic>());
}

void Selectable::onEnable() { applyTint(); }

void Selectable::onDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic.get()) g->setTint(Color(1));
}

void Selectable::onPointerDown(const PointerEvent& e) {
  if (!live() || e.button != 0) return;
  pressed_ = true;
  applyTint();
}

void Selectable::onPointerUp(const PointerEvent& /*e*/) {
  if (!pressed_) return;
  pressed_ = false;
  applyTint();
}

void Selectable::applyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  g->setTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

// Solves d = a * x + b * y for x and y by Cramer's rule, so rotated nodes work too. With both axes
// scaled by 2 and the origin at (10, 0), screen (14, 6) gives (2, 3).
vec2 Selectable::toLocal(const RectNode& rect, vec2 screen) {
  const mat4& m = rect.node().localToWorld();
  vec2 a(m[0]), b(m[1]), d = screen - vec2(m[3]);
  float det = a.x * b.y - b.x * a.y;
  if (det == 0) return vec2(0);
  return {(d.x * b.y - b.x * d.y) / det, (a.x * d.y - d.x * a.y) / det};
}

}  // namespace engine::ui
