// The level-up pop-up's sequences and the medal cycle kept across scenes.
#include "game/menus/LevelupPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/PlayManager.h"

namespace shmup {

namespace {

// The size a rectangle has at its first layout, from its layout values: the part of its
// parent's size its anchors span (read the same way) plus its size delta. A pop-up just
// placed has not been laid out, and its rectangles still read as empty.
engine::vec2 layoutSize(const engine::ui::RectNode& r) {
  const engine::vec2 span = r.anchorMax - r.anchorMin;
  engine::vec2 parent(0);
  if (span != engine::vec2(0))
    if (engine::Node* p = r.node().parent())
      if (auto* pr = p->object().getComponent<engine::ui::RectNode>())
        parent = pr->size() != engine::vec2(0) ? pr->size() : layoutSize(*pr);
  return r.sizeDelta + span * parent;
}

}  // namespace

using engine::Ease;
using engine::seconds;
namespace tween = engine::tween;

// Plays a level-up pop-up from dimmed screen to its own removal. onCreate hides and collapses the
// pieces, and Opening fades the backdrop in and then activates the effect panel. LevelupEffect
// forwards InAnimation and MedalActive to the pop-up: the first opens the bars, text and items and
// leads into OutAnimationCo, the second lights one medal. The medal index lives in menuflow's
// state, so it outlasts the pop-up object.
void LevelupPopup::describe(engine::Describe<LevelupPopup>& d) {
  d.field("medals", &LevelupPopup::medals)
      .field("backLight", &LevelupPopup::backLight)
      .field("decoLeft", &LevelupPopup::decoLeft)
      .field("decoRight", &LevelupPopup::decoRight)
      .field("decoCenter", &LevelupPopup::decoCenter)
      .field("textUnlocked", &LevelupPopup::textUnlocked)
      .field("unlockItems", &LevelupPopup::unlockItems)
      .field("sizeLeft", &LevelupPopup::sizeLeft)
      .field("sizeRight", &LevelupPopup::sizeRight)
      .field("sizeCenter", &LevelupPopup::sizeCenter)
      .field("backFade", &LevelupPopup::backFade)
      .field("levelupEffectPanel", &LevelupPopup::levelupEffectPanel)
      .field("allGroup", &LevelupPopup::allGroup)
      .call("InAnimation", &LevelupPopup::InAnimation)
      .call("MedalActive", &LevelupPopup::MedalActive);
}

void LevelupPopup::onCreate() {
  menus::clickOnButtons(object());
  menus::fade(*backLight, 0, 0);
  for (auto& m : medals) m->setActive(false);
  menus::fade(*backFade, 0, 0);
  decoCenter->object().setActive(false);
  engine::ui::RectNode* decos[] = {decoLeft.get(), decoRight.get(), decoCenter.get()};
  engine::vec2* sizes[] = {&sizeLeft, &sizeRight, &sizeCenter};
  for (int i = 0; i < 3; ++i) {
    if (!decos[i]) throw engine::MissingReference("a decorative bar of LevelupPopup");
    // from the layout values: the bars open to these sizes, so they must not read as empty
    *sizes[i] = layoutSize(*decos[i]);
    if (decos[i]->size() != engine::vec2(0))
      decos[i]->setSize({0, sizes[i]->y});
    else
      decos[i]->sizeDelta.x -= sizes[i]->x;  // the first layout then gives width 0
  }
  menus::fade(*textUnlocked, 0, 0);
  tween::localMoveY(textUnlocked->node(), -50, 0).relative();
  for (auto& item : unlockItems) tween::scaleY(item->node(), 0, 0);
}

void LevelupPopup::onStart() { startSequence(Opening()); }

engine::Sequence LevelupPopup::Opening() {
  menus::fade(*backFade, 1, 0.5f).ease(Ease::Linear);
  // The wait is as long as the fade, so the effect panel appears once the backdrop is fully in.
  co_await seconds(0.5);
  levelupEffectPanel->setActive(true);
}

void LevelupPopup::onFrame() {
  tween::rotateAbout(backLight->node(), {0, 0, 1}, -2, 0.1f).relative();
}

void LevelupPopup::MedalActive() {
  menus::fade(*backLight, 1, 1).ease(Ease::Linear);
  // A reference, not a copy: the increments below go straight into the shared state and decide
  // which medal the next pop-up lights.
  int& count = menuflow::state().medalCount;
  if (medals.empty()) {
    engine::log::error("LevelupPopup {}: no medals to light", object().name());
    return;
  }
  // a count left past the end by a pop-up with more medals starts the cycle again
  if (count < 0 || count >= static_cast<int>(medals.size())) count = 0;
  // With three medals and a count of 2, medals[2] lights, the count becomes 3, exceeds 2 and
  // returns to 0, so the following call lights the first medal.
  medals[count]->setActive(true);
  ++count;
  if (count > static_cast<int>(medals.size()) - 1) {
    engine::log::info("{}", count);
    count = 0;
  }
}

void LevelupPopup::InAnimation() { startSequence(InAnimationCo()); }

engine::Sequence LevelupPopup::InAnimationCo() {
  decoCenter->object().setActive(true);
  menus::size(*decoCenter, sizeCenter, 0.1f).ease(Ease::InOutCubic);
  co_await seconds(0.03);
  menus::size(*decoRight, sizeRight, 0.1f).ease(Ease::InOutCubic);
  menus::size(*decoLeft, sizeLeft, 0.1f).ease(Ease::InOutCubic);
  menus::fade(*textUnlocked, 1, 0.2f).ease(Ease::OutCubic);
  tween::localMoveY(textUnlocked->node(), 50, 0.2f).relative().ease(Ease::InOutCubic);
  co_await seconds(0.2);
  for (size_t i = 0; i < unlockItems.size(); ++i) {
    tween::scaleY(unlockItems[i]->node(), 1, 0.2f).ease(Ease::InOutCubic);
    co_await seconds(0.1);
  }
  co_await seconds(2);
  startSequence(OutAnimationCo());
}

engine::Sequence LevelupPopup::OutAnimationCo() {
  tween::scaleY(allGroup->node(), 0, 0.1f).ease(Ease::OutCubic);
  co_await seconds(0.1);
  // Destruction waits for the fade's completion, since destroying the object earlier would cut the
  // backdrop off mid-fade.
  menus::fade(*backFade, 0, 0.2f).ease(Ease::OutCubic).onComplete(*this, [this] {
    world().destroy(object());
  });
  co_await engine::nextFrame();
}

void LevelupEffect::describe(engine::Describe<LevelupEffect>& d) {
  d.field("_LevelupPopup", &LevelupEffect::_LevelupPopup)
      .call("InAnimation", &LevelupEffect::InAnimation)
      .call("MedalActive", &LevelupEffect::MedalActive);
}

// The sequence is started on the pop-up, not on this relay, so the pop-up is the one running it.
void LevelupEffect::InAnimation() { _LevelupPopup->startSequence(_LevelupPopup->InAnimationCo()); }
void LevelupEffect::MedalActive() { _LevelupPopup->MedalActive(); }

}  // namespace shmup
