/// Canvas: the root of a screen-space UI. It maps its reference resolution onto the window
/// (scaled by width, height or a blend of the two, so a layout made for a phone in portrait
/// still fits a desktop window in landscape); its children are laid out in canvas units and
/// drawn on top of the 3D scene, canvases in sorting order.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas, Component)

 public:
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  vec2 referenceResolution{800, 600};
  MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
  /// 0 follows the width, 1 the height.
  float matchWidthOrHeight = 0;
  /// Canvas units to pixels with ConstantPixelSize.
  float scaleFactor = 1;
  /// Higher draws later (on top) and is hit first.
  int sortingOrder = 0;

  /// Canvas units to pixels for a screen of this size.
  float scaleFor(vec2 screen) const;
  /// Its rectangle in its own space (centred on its node) as of the last layout.
  const Rect& rect() const { return rect_; }
  /// Places its node over the screen: centre of the screen, scaled to pixels.
  void layout(vec2 screen);

 protected:
  /// Covers the screen at once, so code that places things by screen point in its first
  /// callbacks finds the canvas where it will be drawn.
  void onEnable() override;

 private:
  Rect rect_;
};

// member names for scene files
inline EnumDesc describeEnum(ScaleMode*) {
  return {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
}
inline EnumDesc describeEnum(MatchMode*) {
  return {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
}

}  // namespace engine::ui
