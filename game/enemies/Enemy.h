/// Enemy: the base of everything hostile that the player's weapons can destroy (wave ships,
/// placed enemies, mines, the boss and its parts). Hit points, damage with a flash of the
/// body's emission colour, score on destruction, and restoration at a stage restart.
#pragma once

#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Renderer.h"
#include "game/play/Hostile.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/StagePiece.h"

#include <cstdint>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace shmup {

class EnemyEmitter;

enum class MyAudioClip : int32_t { Mute = 0, Generic = 1, Custom = 2 };
inline engine::EnumDesc describeEnum(MyAudioClip*) {
  return {{"Mute", 0}, {"Generic", 1}, {"Custom", 2}};
}

class Enemy : public engine::Behaviour, public RestoredInPlace, public Hostile {
  ENGINE_COMPONENT(Enemy, engine::Behaviour)
 public:
  bool vulnerable = false;
  bool destroyable = false;
  bool dying = false;
  float hp = 0;
  float startHp = 0;
  engine::Color damageColor{0, 0, 0, 1};
  int score = 0;
  float timeBonus = 0;
  engine::Ref<engine::SceneObject> avatarColliderObj;
  engine::Ref<engine::Renderer> avatarRenderer;
  engine::Color avatarOriginalColor{0, 0, 0, 1};
  engine::Ref<engine::SceneObject> explosionObj;
  EnemyType enemyType = EnemyType::ship;
  engine::Ref<EnemyEmitter> myEnemyEmitter;
  bool deactivateMeWhenDestroyed = false;
  MyAudioClip myAudioClip = MyAudioClip::Mute;
  engine::Asset<engine::AudioClip> getHitAudioFx;
  engine::Ref<engine::AudioSource> myAudioSource;
  bool isFlashing = false;
  float maxPulses = 1;

  // the virtual operations subclasses extend, in this order
  void onStart() override;
  void onTrigger(engine::Volume& other) override;
  /// One hit: ignored while dying or invulnerable; flashes, plays the hit sound, and destroys
  /// a destroyable enemy whose hit points reach zero.
  void TakeDamage(float damage) override;
  virtual void DestroyMe();
  void RestoreMe() override;

  /// What a contact with `other` does to the enemy's side: a "Player" toucher is hit.
  void Touched(engine::SceneObject& other);
  void PlayGetHit();
  /// The flash of one hit, as a sequence the caller starts.
  engine::Sequence FlashColor(engine::Color targetColor, float smooth);
  /// One frame of a pulsing emission; the caller runs it every frame.
  void PulseColor(engine::Color color, float maxIntensity);
  /// The boss a boss element belongs to; boss elements override this.
  const Hostile* elementBoss() const override { return nullptr; }

  EnemyType hostileType() const override { return enemyType; }
  bool hostileVulnerable() const override { return vulnerable; }
  bool hostileEnabled() const override { return enabled(); }

 protected:
  void setEmission(engine::Color c);
};

}  // namespace shmup
