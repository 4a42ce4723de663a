/// StageController: the stage-select screen. Hides its top bar, tiles, arrows and page icons
/// when created, brings them in, opens the shop and stage pop-ups and leaves before a load.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine {
class Sequence;
}
namespace engine::ui {
class Image;
}

namespace shmup {

class Stage;

class StageController : public engine::Behaviour {
  ENGINE_COMPONENT(StageController, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> panelShop;
  engine::Ref<engine::SceneObject> stagePopup_First;
  engine::Ref<engine::SceneObject> stagePopup_Replay;
  engine::Ref<engine::SceneObject> stagePopup_Complete;
  std::vector<engine::Ref<Stage>> _Stage;
  engine::Ref<engine::Node> panelTransform;
  std::vector<engine::Ref<engine::SceneObject>> allStages;
  engine::Ref<engine::SceneObject> topBar;
  engine::Ref<engine::ui::Image> leftArrow;
  engine::Ref<engine::ui::Image> rightArrow;
  std::vector<engine::Ref<engine::ui::Image>> naviIcons;

  void BuyLife();
  void BuyCoin();
  void BuyGem();
  void StageFirst();
  void StageReplay();
  void StageComplete();
  void BackTtitle();
  void OutAnimations(std::string sceneName);

  engine::Sequence InAnimation();
  engine::Sequence OutAniamtion();
  engine::Sequence OutAniamtion(std::string sceneName);
  void OutIconStageImage();

  void onCreate() override;
  void onStart() override;

 private:
  void openShop(int tab);
  void openStagePopup(engine::SceneObject& templ);
};

}  // namespace shmup
