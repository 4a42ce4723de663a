/// Bonus: a pickup floating in the stage. It shows one bonus type at a time through its avatar,
/// drawn from a weighted deck or cycling through every type, and applies the type's effect to
/// the ship when touched by it or shot, depending on the pickup.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "game/play/PermamentElementOnMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Volume;
}  // namespace engine

namespace shmup {

enum class TriggerRequested : int32_t { GrabMe = 0, ShotMe = 1 };
inline engine::EnumDesc describeEnum(TriggerRequested*) { return {{"GrabMe", 0}, {"ShotMe", 1}}; }

enum class BonusTypology : int32_t {
  live = 0,
  energy = 1,
  upgradePrimaryFire = 2,
  missile = 4,
  laserBeam = 5,
  forceField = 6,
  spear = 7,
  ringenergy = 8,
  laserCannon = 9,
};
inline engine::EnumDesc describeEnum(BonusTypology*) {
  return {{"live", 0},    {"energy", 1},     {"upgradePrimaryFire", 2},
          {"missile", 4}, {"laserBeam", 5},  {"forceField", 6},
          {"spear", 7},   {"ringenergy", 8}, {"laserCannon", 9}};
}

class Bonus : public engine::Behaviour, public RestoredInPlace {
  ENGINE_COMPONENT(Bonus, engine::Behaviour)
 public:
  /// One type the pickup can be.
  struct BonusType {
    ENGINE_RECORD(BonusType)
    std::string name;
    BonusTypology typology = BonusTypology::live;
    int32_t odds = 0;
    engine::Ref<engine::SceneObject> Avatar;
    engine::Asset<engine::AudioClip> pickAudioFx;
  };

  TriggerRequested triggerRequested = TriggerRequested::GrabMe;
  bool waitForDestroyMe = false;
  float changeBonusEachXSeconds = 0;
  std::vector<engine::Ref<engine::SceneObject>> bonusAvatars;
  std::vector<BonusType> bonuses;
  float energy = 10;
  engine::Ref<engine::AudioSource> myAudioSource;
  engine::Ref<engine::SceneObject> avatar;
  /// The pickup's trigger volume: its box volume, or failing that its first volume.
  engine::Ref<engine::Volume> myCollider;
  std::vector<int32_t> bonusDeck;
  int32_t randomBonus = -1;
  BonusTypology bonusTypologySelected = BonusTypology::live;

  void onStart() override;
  void onTrigger(engine::Volume& other) override;
  /// A new draw from the deck, shown, and the pickup collectable again.
  void SelectBonus();
  /// At a restart in place: a new draw, as SelectBonus.
  void RestoreMe() override { SelectBonus(); }
  void LaserHitMe();
  void RefreshBonus();
  void GetBonus();
  void DestroyMe();
  /// The contact rules, for the object of the volume that touched the pickup.
  void OnContact(engine::SceneObject& other);

  std::string contentError() const;

 private:
  void GenerateOddsDeck();
  void GenerateAllAvaibleBonues();
  void applyEffect();
  void setCollectable(bool on);
  // a pickup pays once per showing, even when a shot and a pending laser pick both reach it
  bool collected_ = false;
};

}  // namespace shmup
