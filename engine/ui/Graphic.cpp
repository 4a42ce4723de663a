/*
 * Registers a graphic's reflected properties and turns its local rectangles into screen quads.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/TypeOf.h"

namespace engine::ui {

void Graphic::describe(Describe<Graphic>& d) {
  d.property("color", &Graphic::getColor, &Graphic::setColor)
      .field("raycastTarget", &Graphic::raycastTarget);
}

void DrawContext::quad(const Rect& local, const Rect& uv, Color color,
                       const Texture* texture) const {
  // Each corner is transformed separately, so rotated graphics keep their shape; the order is
  // counter-clockwise from the local minimum.
  const vec2 corners[4] = {toScreenPoint(local.min), toScreenPoint({local.max.x, local.min.y}),
                           toScreenPoint(local.max), toScreenPoint({local.min.x, local.max.y})};
  list.quad(corners, uv, color, texture);
}

}  // namespace engine::ui
