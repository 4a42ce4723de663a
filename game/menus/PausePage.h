/// PausePage: the pause page, a stage's pause screen over a dimmed stage. Pausing stops the
/// game's time; the panel moves on unscaled time. Resume, restart and stages each give the time
/// back first, and so does leaving by any other way (the navigation bar), so no later scene
/// starts frozen. Settings open as a pop-up over the paused page, so closing them comes back to
/// the pause as it was. The back key (escape) pauses and resumes, once any pop-up over the page
/// is closed. The backdrop drifts on game time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/BackKey.h"

#include <string>
#include <vector>

namespace engine::ui {
class Image;
}

namespace shmup {

class PausePage : public engine::Behaviour, public TakesBack {
  ENGINE_COMPONENT(PausePage, engine::Behaviour)
 public:
  /// Shown only while paused: the dimming backdrop and the panel (it takes the presses the
  /// stage would get, so it must not stay in the way once the game runs again).
  engine::Ref<engine::SceneObject> screen;
  engine::Ref<engine::SceneObject> panel;  // springs open and shut
  engine::Ref<engine::ui::Image> fadeImage;
  float fadeAlpha = 0.7f;
  /// Backdrop parts that scroll down the screen and come round again (clouds, enemies).
  std::vector<engine::Ref<engine::SceneObject>> drift;
  float driftSpeed = 60;   // canvas units a second
  float driftSpan = 1500;  // the height a part scrolls before it comes round
  bool pauseOnStart = true;
  /// The settings pop-up's template, opened under `popupParent`; without one, Settings leave
  /// for `settingsScene` instead.
  engine::Ref<engine::SceneObject> settingsPopup;
  engine::Ref<engine::Node> popupParent;
  std::string settingsScene = "13_Setting";
  std::string quitScene = "03_Stage";

  void Pause();
  void Resume();
  /// Plays the stage again from its start.
  void Restart();
  void OpenSettings();
  /// Leaves for `quitScene`, the stage select ("Stages" on the panel).
  void Quit();
  bool paused() const { return paused_; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDisable() override;
  void OnBack() override { paused_ ? Resume() : Pause(); }

 private:
  void leave(const std::string& scene);
  bool paused_ = false;
  bool leaving_ = false;
  engine::Ref<engine::SceneObject> settingsOpen_;
};

}  // namespace shmup
