/// PointerEvent: what a behaviour learns about a press, release, leave or click of the mouse
/// or of a touch that the UI routed to its object. Positions are screen pixels from the
/// bottom-left corner.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
  /// The mouse is pointer -1 (its buttons in `button`); a touch is its touch id (0 and up).
  static constexpr int kMouse = -1;

  vec2 position{0};
  vec2 delta{0};          // movement since the last event of this pointer
  vec2 pressPosition{0};  // where the current press began
  int button = 0;         // 0 primary, 1 secondary, 2 middle
  int pointerId = kMouse;
  /// The object under the pointer that the raycast hit (may be a child of the receiver).
  SceneObject* hit = nullptr;
};

}  // namespace engine
