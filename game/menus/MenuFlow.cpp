// The menu side's persistent state and its scene loads.
#include "game/menus/MenuFlow.h"

#include "engine/scene/Scenes.h"

namespace shmup::menuflow {

namespace {
MenuState g_state;
int g_targetFrameRate = -1;
}  // namespace

MenuState& state() { return g_state; }
void InIt() { (void)state(); }
void reset() { g_state = MenuState{}; }

void SceneLoad(engine::World& world, std::string_view sceneName) {
  auto load = world.system<engine::Scenes>().loadAsync(sceneName);
  load->allowActivation = false;
  // a held load waits at 0.9: below that the hold is released so the new scene replaces this
  // one as soon as it has been read
  if (load->progress < 0.9f) load->allowActivation = true;
}

void setTargetFrameRate(int fps) { g_targetFrameRate = fps; }
int targetFrameRate() { return g_targetFrameRate; }

}  // namespace shmup::menuflow
