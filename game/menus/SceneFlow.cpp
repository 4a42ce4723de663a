// The menus' scene flow: loading bar, scene-change and quit buttons, persistent objects, the
// frame-rate cap and the navigation bar with its loaders.
#include "game/menus/SceneFlow.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Templates.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/PlayManager.h"

#include <algorithm>

#include <fmt/format.h>

namespace shmup {

// ------------------------------------------------------------------ LoadingBar

void LoadingBar::describe(engine::Describe<LoadingBar>& d) {
  d.field("slider", &LoadingBar::slider)
      .field("loadingCount", &LoadingBar::loadingCount)
      .field("_isMax", &LoadingBar::_isMax)
      .field("_isStop", &LoadingBar::_isStop);
}

// The slider is taken from this object and replaces one set through the field, while loadingCount
// keeps its set value when no node is named "txt_loading". Both have to be in place before the
// first frame, as onFrame uses them without a check.
void LoadingBar::onStart() {
  if (engine::Node* label = node().find("txt_loading"))
    loadingCount = label->object().getComponent<engine::ui::Text>();
  slider = getComponent<engine::ui::Slider>();
  startSequence(hold());
}

void LoadingBar::onFrame() {
  if (_isStop || engine::Time::timeScale() != 1.f) return;
  float v = slider->value();
  // _isMax holds the direction: false climbs, true falls. The turn comes a frame after the end is
  // reached: at 99 the bar is set to 100, and the next frame finds 100, flips the direction and
  // raises _isStop. The same happens at 0 on the way down.
  if (!_isMax) {
    if (v >= 100) {
      v = 100;
      _isMax = _isStop = true;
    } else {
      v += 1;
    }
  } else {
    if (v <= 0) {
      v = 0;
      _isMax = false;
      _isStop = true;
    } else {
      v -= 1;
    }
  }
  slider->setValue(v);
  // The figure is read back from the slider after the write, so the label shows what the slider
  // holds rather than the local value.
  loadingCount->setText(fmt::format("LOADING...{}%", slider->value()));
}

// Runs beside onFrame as the other half of the hold: onFrame raises _isStop at either end, and
// this loop lowers it half a second later. The nextFrame wait gives control back while there is
// nothing to hold; without it the loop would spin forever inside one frame.
engine::Sequence LoadingBar::hold() {
  for (;;) {
    if (_isStop) {
      co_await engine::seconds(0.5);
      _isStop = false;
    } else {
      co_await engine::nextFrame();
    }
  }
}

// ------------------------------------------------------------------ buttons

void LoadScene::describe(engine::Describe<LoadScene>& d) {
  d.call("LoadThisScene", &LoadScene::LoadThisScene);
}

void LoadScene::LoadThisScene(int sceneID) {
  world().system<engine::Scenes>().load(sceneID);
  // The time scale is global, not part of a scene, so a scale left by a pause would otherwise
  // carry over into the loaded scene.
  engine::Time::setTimeScale(1);
}

void changeScene::describe(engine::Describe<changeScene>& d) {
  d.field("sceneName", &changeScene::sceneName).call("button", &changeScene::button);
}

void changeScene::button() { world().system<engine::Scenes>().load(sceneName); }

void MainMenuLoad::describe(engine::Describe<MainMenuLoad>& d) {
  d.field("levelToLoad", &MainMenuLoad::levelToLoad).call("Load", &MainMenuLoad::Load);
}

void MainMenuLoad::Load() {
  // Overwrites the field, so a levelToLoad set in the scene file has no say in what is loaded.
  levelToLoad = engine::SaveStore::shared().getString("savedScene", "");
  // the saved name comes from outside the game: only a scene of the build may be loaded
  if (isBuildScene(levelToLoad, "MainMenuLoad")) world().system<engine::Scenes>().load(levelToLoad);
}

void QuitButton::describe(engine::Describe<QuitButton>& d) { d.call("Quit", &QuitButton::Quit); }

void QuitButton::Quit() { world().system<engine::Application>().quit(); }

// ------------------------------------------------------------------ persistence

void DontDestory::describe(engine::Describe<DontDestory>&) {}

void DontDestory::onStart() { world().makePersistent(object()); }

void DoNotDestroyOnLoad_perName::describe(engine::Describe<DoNotDestroyOnLoad_perName>&) {}

std::vector<std::string>& DoNotDestroyOnLoad_perName::list() {
  // the names belong to one run: a new world starts with none
  static std::vector<std::string> names;
  // The static names outlive a world, so every access first compares the run's serial and empties
  // the list when it has changed. Both users go through this function, which keeps names of an
  // earlier run from destroying objects of the new one.
  static uint32_t run = 0;
  if (run != detail::runSerial()) {
    run = detail::runSerial();
    names.clear();
  }
  return names;
}

// A name enters the list only in onStart, so this check meets the names of objects that have
// already started, not of those merely created.
void DoNotDestroyOnLoad_perName::onCreate() {
  auto& l = list();
  if (std::find(l.begin(), l.end(), object().name()) != l.end()) world().destroyNow(object());
}

void DoNotDestroyOnLoad_perName::onStart() {
  world().makePersistent(object());
  list().push_back(object().name());
}

void limitFramerate::describe(engine::Describe<limitFramerate>&) {}

void limitFramerate::onCreate() { world().system<engine::Application>().setTargetFrameRate(60); }

// ------------------------------------------------------------------ navigation bar

namespace {

// Clones the named template at (0, 60, 0) without rotation. The name is set afterwards because
// exists() searches by exact name. With no such template it logs the error and creates nothing.
void createOnce(const char* name, engine::World& w = engine::World::current()) {
  engine::SceneObject* proto = w.system<engine::Templates>().find(name);
  if (!proto) {
    engine::log::error("no template \"{}\" in the content's templates", name);
    return;
  }
  engine::SceneObject& o = w.clone(*proto, engine::vec3(0, 60, 0), engine::quat(1, 0, 0, 0));
  o.setName(name);
}

bool exists(const char* name, engine::World& w = engine::World::current()) {
  bool found = false;
  w.forEachObject([&](engine::SceneObject& o) {
    // Only objects at the root count; a child that happens to bear the name does not stop a new
    // one from being made.
    if (!o.node().parent() && o.name() == name) found = true;
  });
  return found;
}

}  // namespace

void DemoBackgrounLoad::describe(engine::Describe<DemoBackgrounLoad>&) {}

void DemoBackgrounLoad::onCreate() {
  PlayManager* pm = PlayManager::Instance();
  if (!pm) return;
  // The flag is raised before the creation and stays up even if the template is missing, so later
  // loaders do not try again. When the object is found already there the flag stays down, and the
  // next loader searches again.
  if (!pm->_isDemoBarOn && !exists("Canvas_WebDemo")) {
    pm->_isDemoBarOn = true;
    createOnce("Canvas_WebDemo");
  }
  if (!pm->_isBackgroundOn && !exists("Camera_Background")) {
    pm->_isBackgroundOn = true;
    createOnce("Camera_Background");
  }
}

void WebDemoController::describe(engine::Describe<WebDemoController>& d) {
  d.call("Go", &WebDemoController::Go);
}

void WebDemoController::onStart() {
  if (PlayManager* pm = PlayManager::Instance()) pm->_WebDemoController = this;
}

void WebDemoController::Go(std::string sceneName) {
  // The button's object name arrives here as the scene name, so a button named unlike any scene of
  // the build stops at this check and never reaches the play manager.
  if (!isBuildScene(sceneName, "Canvas_WebDemo")) return;
  if (PlayManager* pm = PlayManager::Instance()) pm->SceneLoad(sceneName);
}

void WebDemoBar::describe(engine::Describe<WebDemoBar>&) {}

void WebDemoBar::onCreate() {
  if (menuflow::uiKit(world())) putIn(world());
}

void WebDemoBar::putIn(engine::World& world) {
  // The world is passed on to both helpers; their default is the current world, which need not be
  // the one given.
  if (!exists("Canvas_WebDemo", world)) createOnce("Canvas_WebDemo", world);
}

void UiKitSwitch::describe(engine::Describe<UiKitSwitch>& d) {
  d.call("TurnOn", &UiKitSwitch::TurnOn);
}

void UiKitSwitch::TurnOn() { menuflow::UiKitOn(world()); }

}  // namespace shmup
