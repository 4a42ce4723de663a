// The level-up page: its figures, its entrance and the one-time reward.
#include "game/menus/LevelupPage.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <algorithm>

#include <fmt/format.h>

namespace shmup {

namespace tween = engine::tween;

void LevelupPage::describe(engine::Describe<LevelupPage>& d) {
  d.field("levelText", &LevelupPage::levelText)
      .field("fromText", &LevelupPage::fromText)
      .field("rewardText", &LevelupPage::rewardText)
      .field("rewardNote", &LevelupPage::rewardNote)
      .field("unpaidNote", &LevelupPage::unpaidNote)
      .field("paidNote", &LevelupPage::paidNote)
      .field("firstNote", &LevelupPage::firstNote)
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

namespace {
// the levels looked at for unpaid rewards: a kept level damaged to a huge number is not
// walked from 2 (every real climb is far shorter than this)
constexpr int32_t kLevelsLookedBack = 100;

int32_t firstLevelLookedAt(int32_t level) { return std::max(2, level - kLevelsLookedBack + 1); }

std::string paidKey(int32_t level) {
  return profile::entryKey(GlobalDefines::KEY_LEVEL_PAID, std::to_string(level));
}
}  // namespace

bool LevelupPage::paid(int32_t level) { return profile::storedBool(paidKey(level)); }

int64_t LevelupPage::reward() const {
  int64_t sum = 0;
  for (int32_t l = firstLevelLookedAt(newLevel_); l <= newLevel_; ++l)
    if (!paid(l)) sum += int64_t{l} * rewardPerLevel;
  return sum;
}

void LevelupPage::onStart() {
  newLevel_ = profile::level();
  if (levelText) levelText->setText(std::to_string(newLevel_));
  if (fromText)
    fromText->setText(newLevel_ > 1 ? fmt::format("LEVEL {}  \u2192  {}", newLevel_ - 1, newLevel_)
                                    : std::string("LEVEL 1"));
  const int64_t due = reward();
  if (rewardText) rewardText->setText("+" + profile::figure(due));
  if (rewardNote) rewardNote->setText(due > 0 ? unpaidNote : newLevel_ > 1 ? paidNote : firstNote);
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
  const int64_t due = reward();
  if (due > 0) {
    // the coins and the marks of the levels paid are one change: both kept, or neither
    engine::SaveStore& store = engine::SaveStore::shared();
    engine::SaveStore::Batch batch(store);
    const int32_t purse = profile::addGold(static_cast<int32_t>(std::min<int64_t>(due, INT32_MAX)));
    for (int32_t l = firstLevelLookedAt(newLevel_); l <= newLevel_; ++l)
      if (!paid(l)) store.setBool(paidKey(l), true);
    if (!batch.commit()) engine::log::error("level {}: the reward could not be kept", newLevel_);
    if (goldText) goldText->setText(profile::figure(purse));
    if (rewardNote) rewardNote->setText(paidNote);
    engine::log::info("level {} reached: +{} coins", newLevel_, due);
  }
  menuflow::SceneLoad(world(), nextScene);
}

}  // namespace shmup
