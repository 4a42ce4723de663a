// Menu pop-ups: open, tabs, close, and the stage pop-up's onward buttons.
#include "game/menus/MenuPopup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/StageController.h"
#include "game/play/GlobalDefines.h"

namespace shmup {

using engine::Ease;
namespace tween = engine::tween;

// Opens, switches and closes a menu pop-up. onCreate collapses the panel, clears the backdrop and
// applies the starting tab; onStart animates both back in. Every exit goes through close(), which
// plays the closing tweens, runs an optional follow-up action and then destroys the object.
// StartStage and PlayStage differ only in that follow-up: one hands over to the stage controller,
// the other loads a scene.
void MenuPopup::describe(engine::Describe<MenuPopup>& d) {
  d.field("backFade", &MenuPopup::backFade)
      .field("panel", &MenuPopup::panel)
      .field("tabs", &MenuPopup::tabs)
      .field("tab", &MenuPopup::tab)
      .field("stageScene", &MenuPopup::stageScene)
      .call("SetTab", &MenuPopup::SetTab)
      .call("ClosePopup", &MenuPopup::ClosePopup)
      .call("StartStage", &MenuPopup::StartStage)
      .call("PlayStage", &MenuPopup::PlayStage);
}

void MenuPopup::onCreate() {
  menus::clickOnButtons(object());
  // the backdrop dims to the alpha it has in the template, not to opaque, so the screen below
  // still shows through
  if (backFade) {
    // The alpha has to be read before the zero-length fade below wipes it, as onStart fades back
    // to this value.
    backFadeAlpha_ = backFade->alpha();
    menus::fade(*backFade, 0, 0);
  }
  if (panel) tween::scaleY(panel->node(), 0, 0);
  SetTab(tab);
}

// The pop-ups move on unscaled time: opened over a paused game (the pause page's settings)
// they open and close all the same.
void MenuPopup::onStart() {
  back::take(*this);
  if (backFade) menus::fade(*backFade, backFadeAlpha_, 0.3f).ease(Ease::Linear).unscaled();
  if (panel) tween::scaleY(panel->node(), 1, 0.25f).ease(Ease::OutBack).unscaled();
}

// A bad index leaves both `tab` and the visible page as they were. A valid one activates its page
// and deactivates the others, skipping empty entries.
void MenuPopup::SetTab(int index) {
  if (tabs.empty()) return;
  if (index < 0 || index >= static_cast<int>(tabs.size())) {
    engine::log::warning("MenuPopup {}: no tab {} (it has {})", object().name(), index,
                         tabs.size());
    return;
  }
  tab = index;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
    if (tabs[i]) tabs[i]->setActive(i == tab);
}

void MenuPopup::close(std::function<void()> then) {
  if (closing_) return;
  closing_ = true;
  auto done = [this, then = std::move(then)] {
    if (then) then();
    world().destroy(object());
  };
  if (panel) tween::scaleY(panel->node(), 0, 0.15f).ease(Ease::InBack).unscaled();
  if (backFade)
    menus::fade(*backFade, 0, 0.2f).ease(Ease::Linear).unscaled().onComplete(*this, done);
  else
    tween::localMoveX(node(), 0, 0.2f).relative().unscaled().onComplete(*this, done);
}

void MenuPopup::ClosePopup() { close(nullptr); }

void MenuPopup::StartStage() {
  engine::World& w = world();
  close([&w] {
    // The controller is looked up only once the pop-up has closed. If it is missing, the return
    // leaves just this action, and the pop-up is still destroyed.
    engine::SceneObject* o = w.findWithTag("StageController");
    StageController* c = o ? o->getComponent<StageController>() : nullptr;
    if (!c) {
      engine::log::error("MenuPopup: no object tagged \"StageController\" to start the stage");
      return;
    }
    c->OutAnimations(std::string(GlobalDefines::SCENE_COMPLETE));
  });
}

void MenuPopup::PlayStage() {
  engine::World& w = world();
  std::string scene = stageScene;
  close([&w, scene] { menuflow::SceneLoad(w, scene); });
}

}  // namespace shmup
