/// QuestBoard: the title's quests pop-up. Each quest's progress is read from kept values (the
/// stage records, a kept int); a quest done pays its coins once, kept under its id, and its
/// button then says so. An unfinished quest's button closes the pop-up, back to play.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/Progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace shmup {

class QuestBoard : public engine::Behaviour {
  ENGINE_COMPONENT(QuestBoard, engine::Behaviour)
 public:
  struct Quest {
    ENGINE_RECORD(Quest)
    std::string id;  // names its payment in the store; unique on the board
    std::string title;
    ProgressFrom from = ProgressFrom::stageCleared;
    std::string key;    // with from kept: the int kept value
    int32_t stage = 1;  // with from stageCleared: the stage's id
    int32_t goal = 1;
    int32_t reward = 100;
  };
  enum class State { InProgress, Done, Paid };

  std::vector<Quest> quests;
  /// One row per quest, in order; each has "Title", "Bar/Fill", "Count", "Claim", "Claim/L".
  std::vector<engine::Ref<engine::SceneObject>> rows;
  engine::Ref<engine::ui::Text> message;  // what the last claim did

  /// The button of row `slot`: pays a quest done, else closes the pop-up.
  void ClaimRow(int slot);
  /// Pays the quest `id` once when it is done; false, and a message, otherwise.
  bool Claim(const std::string& id);
  int32_t progress(const Quest& q) const;
  State state(const Quest& q) const;

  void onStart() override;
  std::string contentError() const;

 private:
  void refresh();
  records::Summary records_;
};

}  // namespace shmup
