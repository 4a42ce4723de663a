/// MenuPopup: the behaviour of the menu pop-up templates (shop, stage, message, settings,
/// quests, login): springs open when placed, switches tabs, closes itself, and the stage
/// pop-up's start and play buttons. The back key closes it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/BackKey.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
}

namespace shmup {

class MenuPopup : public engine::Behaviour, public TakesBack {
  ENGINE_COMPONENT(MenuPopup, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Image> backFade;             // dimming backdrop (may be absent)
  engine::Ref<engine::SceneObject> panel;              // springs open and shut (may be absent)
  std::vector<engine::Ref<engine::SceneObject>> tabs;  // pages; one shown at a time
  int tab = 0;
  std::string stageScene = "04_StageStart";  // what the Play button loads

  void SetTab(int index);
  void ClosePopup();
  /// Closes, then sends the stage-select screen on towards the stage-complete scene.
  void StartStage();
  /// Closes, then loads the playable stage.
  void PlayStage();

  void onCreate() override;
  void onStart() override;
  void OnBack() override { ClosePopup(); }

 private:
  void close(std::function<void()> then);
  bool closing_ = false;
  float backFadeAlpha_ = 1;
};

}  // namespace shmup
