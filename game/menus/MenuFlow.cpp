// The menu side's persistent state and its scene loads, both on the play manager.
#include "game/menus/MenuFlow.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "game/menus/PlayManager.h"
#include "game/menus/SceneFlow.h"

#include <string>

namespace shmup::menuflow {

PlayManager& state() {
  // Instance() is asked again on each call, so the manager is used for as long as it can be had.
  if (PlayManager* m = PlayManager::Instance()) return *m;
  // Built on the first late call and shared by later ones, so what one late caller writes the next
  // can still read.
  static PlayManager afterQuit;
  return afterQuit;
}

void InIt() {
  if (PlayManager* m = PlayManager::Instance()) m->InIt();
}

void reset() {
  // Reads the pointer itself, since Instance() could create a manager; with none there is nothing
  // to reset.
  if (PlayManager* m = PlayManager::_instance.get()) {
    m->_isFirstPlay = true;
    m->medalCount = 0;
  }
}

void SceneLoad(engine::World& /*world*/, std::string_view sceneName) {
  // Without a manager the request is dropped silently.
  if (PlayManager* m = PlayManager::Instance()) m->SceneLoad(std::string(sceneName));
}

bool uiKit(engine::World& world) { return world.system<engine::Application>().uiKit(); }

void UiKitOn(engine::World& world) {
  world.system<engine::Application>().setUiKit(true);
  WebDemoBar::putIn(world);
}

void setTargetFrameRate(engine::World& world, int fps) {
  world.system<engine::Application>().setTargetFrameRate(fps);
}

}  // namespace shmup::menuflow
