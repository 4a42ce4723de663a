// The persistent play manager: scene changes through an asynchronous load, and the pointer
// rule that tells the menus whether a press began above the world's floor.
#include "game/menus/PlayManager.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "game/menus/BackKey.h"

namespace shmup {

void PlayManager::describe(engine::Describe<PlayManager>& d) {
  d.field("_isDemoBarOn", &PlayManager::_isDemoBarOn)
      .field("_isBackgroundOn", &PlayManager::_isBackgroundOn)
      .field("_isFirstPlay", &PlayManager::_isFirstPlay)
      .field("medalCount", &PlayManager::medalCount)
      .field("_WebDemoController", &PlayManager::_WebDemoController)
      .field("_isButtonDown", &PlayManager::_isButtonDown)
      .call("SceneLoad", &PlayManager::SceneLoad)
      .call("InIt", &PlayManager::InIt);
}

void PlayManager::SceneLoad(std::string sceneName) {
  auto load = world().system<engine::Scenes>().loadAsync(sceneName);
  load->allowActivation = false;
  // a held load waits at 0.9; below that it is still reading, and may go on as soon as it has
  if (load->progress < 0.9f) load->allowActivation = true;
}

void PlayManager::onFrame() {
  // every menu scene brings the manager in, so the back key is read here, once a frame
  if (_instance.get() == this) back::onFrame(world());
  engine::Input& in = engine::Input::current();
  bool down = in.getPointerButtonDown(0);
  bool up = in.getPointerButtonUp(0);
  engine::vec2 p = in.pointerPosition();
  if (in.touchCount() > 0) {
    const engine::Touch& t = in.getTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
      down = true;
      p = t.position;
    }
    up = up || t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
  }
  if (down) {
    engine::Camera* cam = engine::Camera::mainCamera();
    if (!cam) return;  // no camera to see the press through: the world height is unknown
    if (cam->screenToWorldPoint(engine::vec3(p, 0)).y > -4) _isButtonDown = true;
  } else if (up) {
    _isButtonDown = false;
  }
}

bool isBuildScene(std::string_view name, std::string_view who) {
  auto& scenes = engine::World::current().system<engine::Scenes>();
  if (scenes.buildIndexOf(name) >= 0) return true;
  engine::log::error("{}: \"{}\" is not a scene of the build list; nothing is loaded", who, name);
  return false;
}

}  // namespace shmup
