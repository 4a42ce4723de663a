/// MenuMotion: the few tween and placement moves every menu screen makes (fades of UI
/// graphics, sizes of rectangles, pop-ups cloned from templates under a parent), named once.
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectNode.h"

#include <string_view>

namespace shmup::menus {

/// A fade of a UI graphic's alpha.
inline engine::TweenRef fade(engine::ui::Graphic& g, float alpha, float duration) {
  return engine::tween::alpha<&engine::ui::Graphic::getColor, &engine::ui::Graphic::setColor>(
      g, alpha, duration);
}
/// A UI graphic's whole colour.
inline engine::TweenRef tint(engine::ui::Graphic& g, engine::Color c, float duration) {
  return engine::tween::color<&engine::ui::Graphic::getColor, &engine::ui::Graphic::setColor>(
      g, c, duration);
}
/// A rectangle's size (width, height).
inline engine::TweenRef size(engine::ui::RectNode& r, engine::vec2 s, float duration) {
  return engine::tween::value<&engine::ui::RectNode::size, &engine::ui::RectNode::setSize>(
      r, s, duration);
}

/// A copy of `templ` made at world (0, 60, 0) with no rotation, then put under `parent`
/// keeping its local values (so it sits at local (0, 60, 0) there), named `name`.
engine::SceneObject& placePanel(engine::SceneObject& templ, engine::Node* parent,
                                std::string_view name);

}  // namespace shmup::menus
