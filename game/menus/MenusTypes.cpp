// The menus' component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/PlayManager.h"
#include "game/menus/SaveLoad.h"
#include "game/menus/SceneFlow.h"

namespace shmup {

void registerMenusTypes() {
  // scene flow
  engine::registerType<PlayManager>();
  engine::registerType<LoadingBar>();
  engine::registerType<LoadScene>();
  engine::registerType<changeScene>();
  engine::registerType<MainMenuLoad>();
  engine::registerType<QuitButton>();
  engine::registerType<DontDestory>();
  engine::registerType<DoNotDestroyOnLoad_perName>();
  engine::registerType<limitFramerate>();
  engine::registerType<DemoBackgrounLoad>();
  engine::registerType<WebDemoController>();
  engine::registerType<WebDemoBar>();
  engine::registerType<UiKitSwitch>();
  // music and sound
  engine::registerType<AudioManager>();
  engine::registerType<SwitchMusicTrigger>();
  engine::registerType<PlaySound>();
  engine::registerType<PlayerSound>();
  engine::registerType<AudioDelay>();
  engine::registerType<ExempleClass>();
  engine::registerType<ExempleScripte>();
  engine::registerType<AudioPlayer>();
  registerKeptVolumes();
  // save and load
  engine::registerType<ManagerScript>();
  engine::registerType<SimpleSave>();
  engine::registerType<SimpleLoad>();
  engine::registerType<VolumeSettings>();
  // the screens' types are registered below this line
}

}  // namespace shmup
