#include "engine/ui/Canvas.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void Canvas::describe(Describe<Canvas>& d) {
  d.field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("screenMatchMode", &Canvas::screenMatchMode)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFor(vec2 screen) const {
  return canvasScale(screen, referenceResolution, scaleMode, screenMatchMode, matchWidthOrHeight,
                     scaleFactor);
}

void Canvas::layout(vec2 screen) {
  float s = scaleFor(screen);
  vec2 size = screen / s;
  rect_ = {-size * 0.5f, size * 0.5f};
  Node& n = node();
  // a screen-space canvas ignores where the scene put it: it always covers the screen.
  // Setting a node dirties its whole subtree, so only what changed is set.
  vec3 pos(screen * 0.5f, 0);
  if (n.position() != pos) n.setPosition(pos);
  if (n.rotation() != quat(1, 0, 0, 0)) n.setRotation(quat(1, 0, 0, 0));
  vec3 parentScale = n.parent() ? n.parent()->lossyScale() : vec3(1);
  auto safe = [](float v) { return v != 0 ? v : 1.f; };
  vec3 scale(s / safe(parentScale.x), s / safe(parentScale.y), 1 / safe(parentScale.z));
  if (n.localScale() != scale) n.setLocalScale(scale);
}

void Canvas::onEnable() {
  if (auto* ui = world().findSystem<UISystem>()) layout(ui->screenSize());
}

}  // namespace engine::ui
