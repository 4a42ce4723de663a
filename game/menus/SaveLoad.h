/// A minimal save game on the save store: the player's position, the scene and three values
/// of a ManagerScript, written by SimpleSave and read back by SimpleLoad as its scene starts;
/// and the menus' own settings (music and effects volume), kept under keys of their own.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <cstdint>

namespace engine::ui {
class Slider;
}

namespace shmup {

class ManagerScript : public engine::Behaviour {
  ENGINE_COMPONENT(ManagerScript, engine::Behaviour)
 public:
  int32_t ammo = 0;
  int32_t magazine = 0;
  bool brokenArm = false;
};

class SimpleSave : public engine::Behaviour {
  ENGINE_COMPONENT(SimpleSave, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> managerScript;
  engine::Ref<engine::SceneObject> player;
  void Save();
};

/// Puts the saved values back before its first frame. A key that is absent, or holds another
/// type, leaves its value as it is (the store warns, naming the key).
class SimpleLoad : public engine::Behaviour {
  ENGINE_COMPONENT(SimpleLoad, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> managerScript;
  engine::Ref<engine::SceneObject> player;
  void onStart() override;
  void Load();
};

/// The music and effects volumes (0..1) of a settings screen (game/play/Settings.h): read when
/// it starts, given to the sliders (when set) and to the mix's music and effects buses, and
/// stored again whenever a slider moves.
class VolumeSettings : public engine::Behaviour {
  ENGINE_COMPONENT(VolumeSettings, engine::Behaviour)
 public:
  static constexpr const char* kMusicKey = "settings.musicVolume";
  static constexpr const char* kEffectsKey = "settings.effectsVolume";

  engine::Ref<engine::ui::Slider> musicSlider;
  engine::Ref<engine::ui::Slider> effectsSlider;

  void onStart() override;
  void SetMusicVolume(float v);
  void SetEffectsVolume(float v);

  /// The stored volume, or the default 0.8 when none is stored yet.
  static float stored(const char* key);

 private:
  void applyMusic(float v);
  void applyEffects(float v);
};

/// Hands the kept volumes to every audio system (engine::AudioSystem::setBusVolumeSource): the
/// music bus plays at the kept music volume, the effects bus at the kept effects volume.
void registerKeptVolumes();

}  // namespace shmup
