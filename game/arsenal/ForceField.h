/// ForceField: a shield whose volume and look exist only while it is on; enemies touching it
/// take its damage and enemy shots touching it (tag "ForceField") remove themselves.
#pragma once

#include "engine/reflect/Type.h"
#include "game/arsenal/ReusableWeapon.h"

namespace engine {
class Volume;
class Renderer;
}  // namespace engine

namespace shmup {

class ForceField : public ReusableWeapon {
  ENGINE_COMPONENT(ForceField, ReusableWeapon)
 public:
  engine::Ref<engine::Volume> myCollider;
  engine::Ref<engine::Renderer> myRenderer;

  void onCreate() override;
  void onFrame() override;
};

}  // namespace shmup
