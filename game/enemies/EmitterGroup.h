/// EmitterGroup: on the parent of several guns, it gives all its direct children's guns the
/// same settings once, at its start-up step, and can arm or reset them all at once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}

namespace shmup {

class Emitter;

class EmitterGroup : public engine::Behaviour {
  ENGINE_COMPONENT(EmitterGroup, engine::Behaviour)
 public:
  bool becomeActiveWhenOnScreen = false;
  bool playerEmitter = false;
  engine::Ref<engine::SceneObject> bullet;
  engine::Ref<engine::SceneObject> shotWhiffFx;
  int32_t blastLeght = 0;
  // carried with the group's settings, but every gun keeps its own shot interval
  float blastFrequency = 0;
  float pauseBetweenBlasts = 0;
  bool blastOngoing = false;
  bool canShot = false;
  bool blastOnlyOnce = false;
  std::vector<engine::Ref<Emitter>> myEmitters;
  int32_t emitters = 0;
  float shotDispersion = 0;
  float shotDispersionAngle = 0;

  void onStart() override;
  void SetupEmitters();
  // virtual so that a stand-in group can watch what a mine asks of its guns
  /// Arms every gun of the group.
  virtual void Shot();
  /// Every gun back on, its pause restarted, and one blast per arming from then on.
  virtual void ResetMe();
};

}  // namespace shmup
