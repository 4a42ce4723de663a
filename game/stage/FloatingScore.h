/// FloatingScore: a screen-space text pop-up (points, added time, bonus names) that plays
/// its animation and then waits, inactive, under the stage manager's scoreGarbage pool.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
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

  void SetText(const std::string& text);
  /// Back to the pool: a delayed call by name once the animation has played.
  void DestroyMe();

  void onCreate() override;
  void onEnable() override;
};

}  // namespace shmup
