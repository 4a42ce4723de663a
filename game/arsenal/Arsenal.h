/// Arsenal: the ship's weapon store. The main weapon (three fire modes, fire rate, spread,
/// levels of spawn points, the charge shot and its bars) and the energy-fed secondary weapons
/// (new projectiles each shot, or a weapon that stays in the scene), with the energy gauge.
#pragma once

#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "game/arsenal/PlayerEmitter.h"
#include "game/arsenal/ReusableWeapon.h"
#include "game/play/StageModes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine::ui {
class Slider;
class Image;
struct Sprite;
}  // namespace engine::ui

namespace shmup {

enum class ShotModel : int32_t { shotOneNewEachTime = 0, enableTheSame = 1 };
inline engine::EnumDesc describeEnum(ShotModel*) {
  return {{"shotOneNewEachTime", 0}, {"enableTheSame", 1}};
}

class Arsenal : public engine::Behaviour {
  ENGINE_COMPONENT(Arsenal, engine::Behaviour)
 public:
  /// One charge level: its bar and the shot fired when it is the highest full one.
  struct charging_shot {
    ENGINE_RECORD(charging_shot)
    engine::Ref<engine::ui::Slider> chargeBar;
    engine::Ref<engine::SceneObject> bullet;
  };

  /// One secondary weapon, in the order the weapon bonuses name them.
  struct SecondayFire {
    ENGINE_RECORD(SecondayFire)
    engine::Asset<engine::ui::Sprite> icon;
    engine::Asset<engine::AudioClip> sfx;
    bool sfxLoop = false;
    float energyCost = 0;
    float fireRate = 0;
    ShotModel shotModel = ShotModel::shotOneNewEachTime;
    engine::Ref<PlayerEmitter> emitter;
    engine::Ref<engine::SceneObject> bullet;
    engine::Ref<ReusableWeapon> reusableWeapon;
  };

  // main weapon
  FireButtonDown fireButtonDown = FireButtonDown::fireForever;
  bool pressFire = false;
  engine::Ref<engine::SceneObject> shot;
  engine::Asset<engine::AudioClip> mainFireSfx;
  float fireRate = 0.5f;
  float nextFire = 0;
  float mainFireDispersion = 0;
  float mainFireDispersionAngle = 0;
  bool pressSecondaryFire = false;
  std::vector<engine::Ref<PlayerEmitter>> mainEmitters;
  int32_t currentMainEmitterLevel = 0;
  engine::Color fullBarSpritePulseColor{1, 1, 1, 1};
  float charging_unit = 0.5f;
  engine::Ref<engine::SceneObject> miniShot;
  std::vector<charging_shot> chargin_shot;
  int32_t maxChargeBarValue = 100;
  engine::Ref<engine::ui::Image> fullBarSprite;
  engine::Color fullBarSpriteColor{1, 1, 1, 1};
  int32_t currentChargeLevel = 0;
  bool chargingShot = false;
  engine::Ref<engine::AudioSource> myAudioSource;
  float pulseTime = 0;

  // secondary weapon
  engine::Ref<engine::ui::Slider> energyBar;
  float maxEnergyChargersForSecondayWeapon = 0;
  float startEnergy = 0;
  float autoRefillEnergyRate = 0;
  int32_t secondaryWeaponSelected = 0;
  std::vector<SecondayFire> secondaryWeapons;
  engine::Color insufficientEnergyToShotColor{1, 0, 0, 1};
  engine::Color EnergyBarColor{1, 1, 1, 1};
  engine::Ref<engine::ui::Image> EnergyBarColorTarget;
  float nextSecondaryFire = 0;
  bool pulseOnce = false;

  void StartGUI();
  void PressFire(bool buttondown);
  void PressSecondaryFire(bool buttondown);
  void UpgradePrimaryFire();
  void ResetChargeBar();
  void ChangeSecondaryWeapon(int32_t new_weapon);

  void onStart() override;
  void onFrame() override;

  /// The energy gauge's value (0 without a gauge).
  float energy() const;
  std::string contentError() const;

 private:
  void MainFireStep();
  void SecondaryFireStep();
  void ShotWithMainFire();
  void FillChargeBar();
  void ReleaseChargeBar();
  engine::Color PulseColor(engine::Color startColor, engine::Color endColor);
  void PlaySfx(engine::AudioClip* clip, bool loop);
  void StopSfx();
  engine::Sequence PulseColorOnce();
  void showSelectedIcon();
};

}  // namespace shmup
