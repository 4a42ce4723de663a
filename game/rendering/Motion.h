/// Small scripts that give scenery and props some life: spins, drifts, random wandering, a
/// bobbing float, an angle limiter, a position reset, a door that plays when walked through,
/// and a pulsing light. Each acts only on its own object.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"

#include <optional>
#include <string>

namespace shmup {

class Done_Mover : public engine::Behaviour {
  ENGINE_COMPONENT(Done_Mover, engine::Behaviour)
 public:
  float speed = 0;
  void onStart() override;
};

class Done_RandomRotator : public engine::Behaviour {
  ENGINE_COMPONENT(Done_RandomRotator, engine::Behaviour)
 public:
  float tumble = 0;
  void onStart() override;
};

class moveRandom : public engine::Behaviour {
  ENGINE_COMPONENT(moveRandom, engine::Behaviour)
 public:
  float speed = 1;
  float timeUpdate = 2;
  engine::Ref<engine::Body> rb;
  float step = 0;
  void onStart() override;
  void onLateFrame() override;
  void onDisable() override;
};

class Rotate : public engine::Behaviour {
  ENGINE_COMPONENT(Rotate, engine::Behaviour)
 public:
  void onFrame() override;
};

class Rotate2 : public engine::Behaviour {
  ENGINE_COMPONENT(Rotate2, engine::Behaviour)
 public:
  void onFrame() override;
};

class rotateLimit : public engine::Behaviour {
  ENGINE_COMPONENT(rotateLimit, engine::Behaviour)
 public:
  engine::vec3 MinRange{0, 0, 0};
  engine::vec3 MaxRange{360, 360, 360};
  void onFrame() override;
};

class NewBehaviourScript : public engine::Behaviour {
  ENGINE_COMPONENT(NewBehaviourScript, engine::Behaviour)
 public:
  float movementSpeed = 10;
  void onFrame() override;
};

class NewBehaviourScriptForward : public engine::Behaviour {
  ENGINE_COMPONENT(NewBehaviourScriptForward, engine::Behaviour)
 public:
  float movementSpeed = 10;
  void onFrame() override;
};

class resetPosition : public engine::Behaviour {
  ENGINE_COMPONENT(resetPosition, engine::Behaviour)
 public:
  engine::vec3 position{0};
  void resetPos();
};

class BouyancySimple : public engine::Behaviour {
  ENGINE_COMPONENT(BouyancySimple, engine::Behaviour)
 public:
  float frequencyMin = 1;
  float frequencyMax = 2;
  float magnitude = 0.0025f;
  float randomInterval = 0;
  void onStart() override;
  void onFrame() override;
};

class Door_script : public engine::Behaviour {
  ENGINE_COMPONENT(Door_script, engine::Behaviour)
 public:
  engine::Asset<engine::AudioClip> audioClip;
  engine::Ref<engine::Animator> animator;
  /// Absent (never set) skips the trigger and the sound; a name that is set, even an empty one,
  /// fires it.
  std::optional<std::string> enterParameterName;
  std::optional<std::string> exitParameterName;

  void onStart() override;
  void onTrigger(engine::Volume& other) override;
  void onTriggerExit(engine::Volume& other) override;

 private:
  void fire(const std::optional<std::string>& parameter);
};

class yeild : public engine::Behaviour {
  ENGINE_COMPONENT(yeild, engine::Behaviour)
 public:
  float duration = 1;
  void onFrame() override;
};

}  // namespace shmup
