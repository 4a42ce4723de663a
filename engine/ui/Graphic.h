/// Graphic: the base of everything the UI draws (images, texts): a colour, whether pointer
/// raycasts stop at it, and how it turns its rectangle into quads. Colour setters are what the
/// tween library animates.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class RectNode;

/// Where a graphic is drawn this frame: its rectangle (own space) and the matrix to screen pixels.
struct DrawContext {
  DrawList& list;
  mat4 toScreen{1};
  Rect rect;
  float pixelsPerUnit = 1;

  /// A rectangle of the graphic's own space, as a quad on the screen.
  void quad(const Rect& local, const Rect& uv, Color color, const Texture* texture) const;
  vec2 toScreenPoint(vec2 local) const { return vec2(toScreen * vec4(local, 0, 1)); }
};

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic, Component)

 public:
  Color color{1, 1, 1, 1};
  /// Pointer raycasts stop at this graphic; off, the pointer reaches what lies below.
  bool raycastTarget = true;

  Color getColor() const { return color; }
  void setColor(Color c) { color = c; }
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
  /// Set by a widget whose target graphic this is (pressed, disabled); multiplies the colour.
  void setTint(Color t) { tint_ = t; }
  Color tint() const { return tint_; }

  virtual void draw(const DrawContext& ctx) = 0;

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace engine::ui
