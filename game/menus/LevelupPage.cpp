// The level-up page: its figures, its entrance and the one-time reward.
#include "game/menus/LevelupPage.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

namespace shmup {

namespace tween = engine::tween;

void LevelupPage::describe(engine::Describe<LevelupPage>& d) {
  d.field("levelText", &LevelupPage::levelText)
      .field("fromText", &LevelupPage::fromText)
      .field("rewardText", &LevelupPage::rewardText)
      .field("goldText", &LevelupPage::goldText)
      .field("reveal", &LevelupPage::reveal)
      .field("rewardPerLevel", &LevelupPage::rewardPerLevel)
      .field("nextScene", &LevelupPage::nextScene)
      .call("Continue", &LevelupPage::Continue);
}

void LevelupPage::onCreate() {
  for (auto& r : reveal)
    if (r) tween::scale(r->node(), 0, 0);
}

void LevelupPage::onStart() {
  const int32_t was = profile::level();
  newLevel_ = was + 1;
  if (levelText) levelText->setText(std::to_string(newLevel_));
  if (fromText) fromText->setText(fmt::format("LEVEL {}  \u2192  {}", was, newLevel_));
  if (rewardText) rewardText->setText("+" + profile::figure(reward()));
  if (goldText) goldText->setText(profile::figure(profile::gold()));
  float delay = 0.1f;
  for (auto& r : reveal) {
    if (!r) continue;
    tween::scale(r->node(), 1, 0.35f).ease(engine::Ease::OutBack).delay(delay);
    delay += 0.12f;
  }
}

void LevelupPage::Continue() {
  if (taken_) return;  // the reward is paid once however often Continue is tapped
  taken_ = true;
  profile::setLevel(newLevel_);
  int32_t purse = profile::addGold(reward());
  if (goldText) goldText->setText(profile::figure(purse));
  engine::log::info("level {} reached: +{} coins", newLevel_, reward());
  menuflow::SceneLoad(world(), nextScene);
}

}  // namespace shmup
