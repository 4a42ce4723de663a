/// FloatingScore: a screen-space text pop-up (points, added time, bonus names) that plays
/// its animation and then waits, inactive, under the stage manager's scoreGarbage pool.
/// `Place` puts it at a screen point so that a player can read it: `lift` canvas units above
/// the point (a pick-up's name is not drawn over the ship that took it), its text wholly on
/// the screen and under the top `topMargin` units (the HUD's band), and above any pop-up still
/// showing where it would land, so two never run into one figure.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine {
class Animation;
namespace ui {
class Text;
}
}  // namespace engine

namespace shmup {

class FloatingScore : public engine::Behaviour {
  ENGINE_COMPONENT(FloatingScore, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Text> myText;
  engine::Ref<engine::Animation> anim;
  float lift = 0;       // canvas units above the point asked for
  float topMargin = 0;  // canvas units at the top of the screen kept free

  /// Places the pop-up, a child of a full-screen rectangle, at `screen` pixels (see above).
  void Place(engine::vec2 screen);

  void SetText(const std::string& text);
  /// Back to the pool: a delayed call by name once the animation has played.
  void DestroyMe();

  void onCreate() override;
  void onEnable() override;
};

}  // namespace shmup
