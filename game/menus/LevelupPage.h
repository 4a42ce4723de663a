/// LevelupPage: the level-up page. Shows the level the pilot has just reached and its reward;
/// Continue takes the reward into the purse and raises the kept level once, then leaves.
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
  engine::Ref<engine::ui::Text> goldText;    // the purse (may be absent)
  /// Parts brought in one after another when the page opens (scaled up from 0).
  std::vector<engine::Ref<engine::SceneObject>> reveal;
  int32_t rewardPerLevel = 100;
  std::string nextScene = "03_Stage";

  /// The level reached on this page: one above the kept level.
  int32_t newLevel() const { return newLevel_; }
  int32_t reward() const { return newLevel_ * rewardPerLevel; }
  void Continue();

  void onCreate() override;
  void onStart() override;

 private:
  int32_t newLevel_ = 2;
  bool taken_ = false;
};

}  // namespace shmup
