// Save and load through the save store, each value under its key with its own type.
#include "game/menus/SaveLoad.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Slider.h"
#include "game/menus/MenuAudio.h"
#include "game/play/Settings.h"

#include <algorithm>
#include <vector>

namespace shmup {

// Moves a few values between live components and the save store under fixed keys. SimpleSave and
// SimpleLoad must agree on each key and its type, so a change in one needs the same change in the
// other. VolumeSettings keeps two floats, limits them to 0..1 both when reading and when writing,
// and passes them to the AudioManager and PlaySound components in the world.
void ManagerScript::describe(engine::Describe<ManagerScript>& d) {
  d.field("ammo", &ManagerScript::ammo)
      .field("magazine", &ManagerScript::magazine)
      .field("brokenArm", &ManagerScript::brokenArm);
}

void SimpleSave::describe(engine::Describe<SimpleSave>& d) {
  d.field("managerScript", &SimpleSave::managerScript)
      .field("player", &SimpleSave::player)
      .call("Save", &SimpleSave::Save);
}

void SimpleSave::Save() {
  engine::SaveStore& store = engine::SaveStore::shared();
  ManagerScript& m = *managerScript->getComponent<ManagerScript>();
  // one saved game: a load never finds the position of one save with the ammo of another
  engine::SaveStore::Batch batch(store);
  store.setVec3("playerPosition", player->node().position());
  store.setString("savedScene", world().system<engine::Scenes>().activeName());
  store.setInt("ammo", m.ammo);
  store.setInt("magazine", m.magazine);
  store.setBool("brokenArm", m.brokenArm);
  if (!batch.commit()) engine::log::error("SimpleSave: the game could not be saved");
}

void SimpleLoad::describe(engine::Describe<SimpleLoad>& d) {
  d.field("managerScript", &SimpleLoad::managerScript)
      .field("player", &SimpleLoad::player)
      .call("Load", &SimpleLoad::Load);
}

void SimpleLoad::onStart() { Load(); }

void SimpleLoad::Load() {
  engine::SaveStore& store = engine::SaveStore::shared();
  // each fallback is the value as it stands, so a missing or mistyped key changes nothing
  engine::Node& p = player->node();
  p.setPosition(store.getVec3("playerPosition", p.position()));
  ManagerScript& m = *managerScript->getComponent<ManagerScript>();
  m.ammo = store.getInt("ammo", m.ammo);
  m.magazine = store.getInt("magazine", m.magazine);
  m.brokenArm = store.getBool("brokenArm", m.brokenArm);
}

void VolumeSettings::describe(engine::Describe<VolumeSettings>& d) {
  d.field("musicSlider", &VolumeSettings::musicSlider)
      .field("effectsSlider", &VolumeSettings::effectsSlider)
      .call("SetMusicVolume", &VolumeSettings::SetMusicVolume)
      .call("SetEffectsVolume", &VolumeSettings::SetEffectsVolume);
}

float VolumeSettings::stored(const char* key) {
  return key == settings::KEY_EFFECTS_VOLUME ? settings::effectsVolume() : settings::musicVolume();
}

void VolumeSettings::onStart() {
  float music = settings::musicVolume(), effects = settings::effectsVolume();
  if (musicSlider) musicSlider->setValueWithoutNotify(music);
  if (effectsSlider) effectsSlider->setValueWithoutNotify(effects);
  applyMusic(music);
  applyEffects(effects);
}

void VolumeSettings::SetMusicVolume(float v) {
  v = std::clamp(v, 0.f, 1.f);
  settings::setMusicVolume(v);
  applyMusic(v);
}

void VolumeSettings::SetEffectsVolume(float v) {
  v = std::clamp(v, 0.f, 1.f);
  settings::setEffectsVolume(v);
  applyEffects(v);
}

// the kept volumes reach the mix's buses (and so every source of the run) from the next frame
// on; set here too, the page's own sounds follow the slider in the same frame
void VolumeSettings::applyMusic(float v) {
  engine::AudioSystem::of(world()).setBusVolume(engine::AudioBus::Music, v);
}

void VolumeSettings::applyEffects(float v) {
  engine::AudioSystem::of(world()).setBusVolume(engine::AudioBus::Effects, v);
}

void registerKeptVolumes() {
  // read when an audio system starts and after each write to the store, never per sample
  engine::AudioSystem::setBusVolumeSource({[] { return engine::SaveStore::shared().writeCount(); },
                                           [](engine::AudioBus bus) {
                                             return VolumeSettings::stored(
                                                 bus == engine::AudioBus::Music
                                                     ? VolumeSettings::kMusicKey
                                                     : VolumeSettings::kEffectsKey);
                                           }});
}

}  // namespace shmup
