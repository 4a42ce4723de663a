// The stage-select screen's choreography and its pop-ups.
#include "game/menus/StageController.h"

#include "engine/core/Sequence.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/MenuPopup.h"
#include "game/menus/Stage.h"
#include "game/play/GlobalDefines.h"

namespace shmup {

using engine::Ease;
using engine::seconds;
namespace tween = engine::tween;

// Slides and scales the stage-select screen in and out, and places shop and stage pop-ups under
// panelTransform. onCreate moves the parts to their hidden places, onStart runs the sequence that
// brings them back, and OutAniamtion sends them away and then loads a scene. The slides are
// relative, so the offsets of hiding and showing must cancel out: a distance changed in one place
// has to be changed in its counterpart.
void StageController::describe(engine::Describe<StageController>& d) {
  d.field("panelShop", &StageController::panelShop)
      .field("stagePopup_First", &StageController::stagePopup_First)
      .field("stagePopup_Replay", &StageController::stagePopup_Replay)
      .field("stagePopup_Complete", &StageController::stagePopup_Complete)
      .field("_Stage", &StageController::_Stage)
      .field("panelTransform", &StageController::panelTransform)
      .field("allStages", &StageController::allStages)
      .field("topBar", &StageController::topBar)
      .field("leftArrow", &StageController::leftArrow)
      .field("rightArrow", &StageController::rightArrow)
      .field("naviIcons", &StageController::naviIcons)
      .call("BuyLife", &StageController::BuyLife)
      .call("BuyCoin", &StageController::BuyCoin)
      .call("BuyGem", &StageController::BuyGem)
      .call("StageFirst", &StageController::StageFirst)
      .call("StageReplay", &StageController::StageReplay)
      .call("StageComplete", &StageController::StageComplete)
      .call("BackTtitle", &StageController::BackTtitle)
      .call("OutAnimations", &StageController::OutAnimations);
}

// Zero-length tweens set the hidden pose at once. InAnimation undoes it with the opposite amounts:
// the top bar goes up 300 here and down 300 there, the arrows 200 outwards and 200 back.
void StageController::onCreate() {
  for (auto& tile : allStages) tween::scaleY(tile->node(), 0, 0);
  for (auto& icon : naviIcons) tween::scale(icon->node(), engine::vec3(0), 0);
  tween::localMoveX(leftArrow->node(), -200, 0).relative();
  tween::localMoveX(rightArrow->node(), 200, 0).relative();
  tween::localMoveY(topBar->node(), 300, 0).relative();
}

void StageController::onStart() { startSequence(InAnimation()); }

engine::Sequence StageController::InAnimation() {
  tween::localMoveY(topBar->node(), -300, 0.25f).relative().ease(Ease::InOutCubic);
  for (size_t i = 0; i < allStages.size(); ++i) {
    tween::scaleY(allStages[i]->node(), 1, 0.2f);
    // Starts the tiles one frame apart, so they open as a ripple; the wait after the loop lets the
    // last one's 0.2 seconds run out before the icons and arrows follow.
    co_await engine::nextFrame();
  }
  co_await seconds(0.2);
  for (auto& icon : naviIcons) tween::scale(icon->node(), engine::vec3(1), 0.2f);
  tween::localMoveX(leftArrow->node(), 200, 0.3f).relative();
  tween::localMoveX(rightArrow->node(), -200, 0.3f).relative();
}

void StageController::OutIconStageImage() {
  for (auto& tile : allStages) tween::scaleY(tile->node(), 0, 0.1f);
  for (auto& icon : naviIcons) tween::scale(icon->node(), engine::vec3(0), 0.15f);
}

engine::Sequence StageController::OutAniamtion() {
  return OutAniamtion(std::string(GlobalDefines::SCENE_TITLE));
}

// The name is taken by value because the sequence suspends: a reference could outlive the caller's
// string before the load uses it.
engine::Sequence StageController::OutAniamtion(std::string sceneName) {
  co_await engine::nextFrame();
  tween::localMoveX(leftArrow->node(), -200, 0.2f).relative();
  tween::localMoveX(rightArrow->node(), 200, 0.2f).relative();
  OutIconStageImage();
  // The load hangs on the top bar's tween. Its 0.2 seconds match the arrows' and outlast the
  // tiles' 0.1 and the icons' 0.15, so the screen has emptied when the scene changes.
  tween::localMoveY(topBar->node(), 300, 0.2f)
      .relative()
      .ease(Ease::InOutCubic)
      .onComplete(*this, [this, sceneName] { menuflow::SceneLoad(world(), sceneName); });
}

void StageController::BackTtitle() { startSequence(OutAniamtion()); }
void StageController::OutAnimations(std::string sceneName) {
  startSequence(OutAniamtion(std::move(sceneName)));
}

// The tab is set on the placed panel, not on panelShop. The callers below fix the numbering: 0 for
// coins, 1 for gems, 2 for lives.
void StageController::openShop(int tab) {
  engine::SceneObject& copy =
      menus::placePanel(*panelShop, panelTransform.get(), panelShop->name());
  if (MenuPopup* popup = copy.getComponent<MenuPopup>()) popup->SetTab(tab);
}

// Places the panel without filling in its labels or its scene; StageBoard::TapTile does its own
// placing for that reason.
void StageController::openStagePopup(engine::SceneObject& templ) {
  menus::placePanel(templ, panelTransform.get(), templ.name());
}

void StageController::BuyLife() { openShop(2); }
void StageController::BuyCoin() { openShop(0); }
void StageController::BuyGem() { openShop(1); }
void StageController::StageFirst() { openStagePopup(*stagePopup_First); }
void StageController::StageReplay() { openStagePopup(*stagePopup_Replay); }
void StageController::StageComplete() { openStagePopup(*stagePopup_Complete); }

}  // namespace shmup
