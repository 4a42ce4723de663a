/// The small components of the menus' scene flow: the looping loading bar, scene-change and
/// quit buttons, the two ways of keeping an object across loads, the frame-rate cap, the
/// loader of the navigation bar and the background camera, and the navigation bar itself.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace shmup {

/// A bar that climbs 0 to 100 a step a frame, holds half a second, falls back, holds, and so
/// on; it freezes while the time scale is not 1. Its label "txt_loading" follows it.
class LoadingBar : public engine::Behaviour {
  ENGINE_COMPONENT(LoadingBar, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Text> loadingCount;
  bool _isMax = false;
  bool _isStop = false;

  void onStart() override;
  void onFrame() override;

 private:
  engine::Sequence hold();
};

class LoadScene : public engine::Behaviour {
  ENGINE_COMPONENT(LoadScene, engine::Behaviour)
 public:
  /// The scene at build index `sceneID`, replacing every loaded scene; time scale back to 1.
  void LoadThisScene(int sceneID);
};

class changeScene : public engine::Behaviour {
  ENGINE_COMPONENT(changeScene, engine::Behaviour)
 public:
  std::string sceneName;
  void button();
};

/// Loads the scene saved under "savedScene" (only a scene of the build list).
class MainMenuLoad : public engine::Behaviour {
  ENGINE_COMPONENT(MainMenuLoad, engine::Behaviour)
 public:
  std::string levelToLoad;
  void Load();
};

class QuitButton : public engine::Behaviour {
  ENGINE_COMPONENT(QuitButton, engine::Behaviour)
 public:
  void Quit();
};

/// Keeps its object across every scene load.
class DontDestory : public engine::Behaviour {
  ENGINE_COMPONENT(DontDestory, engine::Behaviour)
 public:
  void onStart() override;
};

/// Keeps the first object of each name across scene loads; later copies (a reloaded scene's)
/// are destroyed as they are created.
class DoNotDestroyOnLoad_perName : public engine::Behaviour {
  ENGINE_COMPONENT(DoNotDestroyOnLoad_perName, engine::Behaviour)
 public:
  /// The names kept in this run.
  static std::vector<std::string>& list();
  void onCreate() override;
  void onStart() override;
};

class limitFramerate : public engine::Behaviour {
  ENGINE_COMPONENT(limitFramerate, engine::Behaviour)
 public:
  void onCreate() override;
};

/// Makes sure the navigation bar and the background camera exist, once per run.
class DemoBackgrounLoad : public engine::Behaviour {
  ENGINE_COMPONENT(DemoBackgrounLoad, engine::Behaviour)
 public:
  void onCreate() override;
};

/// The navigation bar "Canvas_WebDemo": one button per menu scene, each named like its scene;
/// a press loads that scene through the play manager. It tells the play manager it exists.
class WebDemoController : public engine::Behaviour {
  ENGINE_COMPONENT(WebDemoController, engine::Behaviour)
 public:
  /// Bound to every button of the bar with its own object's name.
  void Go(std::string sceneName);
  void onStart() override;
};

/// Puts the navigation bar into the scene in the UI-kit mode (menuflow::uiKit): the persistent
/// bar of this run, created from its template the first time. In the game it puts in nothing
/// (the play manager's `_isDemoBarOn` is left to DemoBackgrounLoad).
class WebDemoBar : public engine::Behaviour {
  ENGINE_COMPONENT(WebDemoBar, engine::Behaviour)
 public:
  void onCreate() override;
  /// The bar into `world` now, unless it is there already.
  static void putIn(engine::World& world);
};

/// The title's UI KIT button: turns the UI-kit mode on for the rest of the run (the same
/// button then leads to the component showcase).
class UiKitSwitch : public engine::Behaviour {
  ENGINE_COMPONENT(UiKitSwitch, engine::Behaviour)
 public:
  void TurnOn();
};

}  // namespace shmup
