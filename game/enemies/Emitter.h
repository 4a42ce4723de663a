/// Emitter: an enemy gun. It fires copies of its shot template in blasts along its own heading,
/// with a random sideways spread of the spawn point and yaw spread of the heading, a muzzle
/// flash and a shot sound; it fires only while the stage is played, on the stage clock.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"

#include <cstdint>

namespace engine {
class AudioClip;
class AudioSource;
class SceneObject;
}  // namespace engine

namespace shmup {

class Emitter : public engine::Behaviour {
  ENGINE_COMPONENT(Emitter, engine::Behaviour)
 public:
  enum class MyAudioClip : int32_t { Mute = 0, Generic = 1, Custom = 2 };

  bool becomeActiveWhenOnScreen = false;
  bool playerEmitter = false;
  engine::Ref<engine::SceneObject> bullet;
  engine::Ref<engine::SceneObject> shotWhiffFx;
  int32_t blastLeght = 0;
  int32_t blastCount = 0;
  float blastFrequency = 0;
  float nextShot = 0;
  float pauseBetweenBlasts = 0;
  float pauseCount = 0;
  bool blastOngoing = false;
  bool canShot = false;
  float firstShotDelay = 0;
  bool blastOnlyOnce = false;
  float shotDispersion = 0;
  float shotDispersionAngle = 0;
  MyAudioClip myAudioClip = MyAudioClip::Mute;
  engine::Asset<engine::AudioClip> shotAudioFx;
  engine::Ref<engine::AudioSource> myAudioSource;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onVisible() override;
  void onInvisible() override;

  /// (Re)starts the firing cycle: the first shot after `firstShotDelay` when armed.
  void StartMe();
  void ShotBlast();
  void SingleShot(engine::SceneObject& thisBullet);
  void BlastReset();
  /// Arms or disarms the gun and opens a blast; scenes bind it (an animation event, say).
  void EnableGunshot(bool enableGunshot);
  void ShotFx();
  void ShotFxOff();

 private:
  // Off screen the gun holds its fire, as if switched off: the engine tells only running
  // behaviours that they came back into view, so a disabled gun would never hear it.
  bool heldOffScreen_ = false;
};

inline engine::EnumDesc describeEnum(Emitter::MyAudioClip*) {
  return {{"Mute", 0}, {"Generic", 1}, {"Custom", 2}};
}

}  // namespace shmup
