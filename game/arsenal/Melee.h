/// Melee: a set of blades shown and swung by the object's default animation; one swing per
/// paid shot, the blades out only while it plays.
#pragma once

#include "engine/reflect/Type.h"
#include "game/arsenal/ReusableWeapon.h"

#include <vector>

namespace engine {
class Animation;
}

namespace shmup {

class Melee : public ReusableWeapon {
  ENGINE_COMPONENT(Melee, ReusableWeapon)
 public:
  engine::Ref<engine::Animation> myAnimation;
  float anim_duration = 0;
  std::vector<engine::Ref<Weapon>> blades;
  bool animantionOngoing = false;

  void onCreate() override;
  void onFrame() override;
  void MeeleAttack();
  void Reset();
};

}  // namespace shmup
