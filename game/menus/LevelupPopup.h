/// The level-up pop-up ("5_Panel_07_Levelup"): LevelupPopup dims the screen, lights the next
/// medal of the run's cycle, opens its bars and unlocked items, holds and closes itself;
/// LevelupEffect relays the effect panel's animation events to it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace engine {
class Sequence;
}
namespace engine::ui {
class Image;
class RectNode;
class Text;
}  // namespace engine::ui

namespace shmup {

class LevelupPopup : public engine::Behaviour {
  ENGINE_COMPONENT(LevelupPopup, engine::Behaviour)
 public:
  std::vector<engine::Ref<engine::SceneObject>> medals;
  engine::Ref<engine::ui::Image> backLight;
  engine::Ref<engine::ui::RectNode> decoLeft;
  engine::Ref<engine::ui::RectNode> decoRight;
  engine::Ref<engine::ui::RectNode> decoCenter;
  engine::Ref<engine::ui::Text> textUnlocked;
  std::vector<engine::Ref<engine::SceneObject>> unlockItems;
  engine::vec2 sizeLeft{0, 0};
  engine::vec2 sizeRight{0, 0};
  engine::vec2 sizeCenter{0, 0};
  engine::Ref<engine::ui::Image> backFade;
  engine::Ref<engine::SceneObject> levelupEffectPanel;
  engine::Ref<engine::SceneObject> allGroup;

  void InAnimation();
  void MedalActive();
  engine::Sequence InAnimationCo();
  engine::Sequence OutAnimationCo();
  engine::Sequence Opening();

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
};

class LevelupEffect : public engine::Behaviour {
  ENGINE_COMPONENT(LevelupEffect, engine::Behaviour)
 public:
  engine::Ref<LevelupPopup> _LevelupPopup;

  void InAnimation();
  void MedalActive();
};

}  // namespace shmup
