/// LevelupPage: the level-up page. Shows the level the pilot has reached (the level rises with
/// the experience earned in play, never here) and the reward of every level reached and not
/// yet paid; Continue pays it into the purse once per level, keeping which levels were paid,
/// then leaves.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace shmup {

class LevelupPage : public engine::Behaviour {
  ENGINE_COMPONENT(LevelupPage, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Text> levelText;   // the new level's figure
  engine::Ref<engine::ui::Text> fromText;    // "LEVEL 3 → 4"
  engine::Ref<engine::ui::Text> rewardText;  // the gold it pays
  engine::Ref<engine::ui::Text> rewardNote;  // under the reward: to be paid or already paid
  engine::Ref<engine::ui::Text> goldText;    // the purse (may be absent)
  /// Parts brought in one after another when the page opens (scaled up from 0).
  std::vector<engine::Ref<engine::SceneObject>> reveal;
  int32_t rewardPerLevel = 100;
  std::string nextScene = "03_Stage";

  std::string unpaidNote = "coins for your purse";
  std::string paidNote = "already in your purse";
  std::string firstNote = "fly stages to reach level 2";

  /// The level shown: the pilot's level.
  int32_t newLevel() const { return newLevel_; }
  /// What Continue pays: each level from 2 up to the pilot's, not paid before, pays
  /// its number times `rewardPerLevel`.
  int64_t reward() const;
  /// Whether the reward of `level` was paid.
  static bool paid(int32_t level);
  void Continue();

  void onCreate() override;
  void onStart() override;

 private:
  int32_t newLevel_ = 1;
  bool taken_ = false;
};

}  // namespace shmup
