/// RankList: the rank screen's table of this machine's best stage scores, read from the save
/// store where the stage keeps them when it ends ("rank.N.score", "rank.N.stage",
/// "rank.N.name", best first), each row naming its pilot and its stage by the stage table's
/// heading; a summary of the stage records; and the replays saved on this machine, one at a
/// time, to watch.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace shmup {

class RankList : public engine::Behaviour {
  ENGINE_COMPONENT(RankList, engine::Behaviour)
 public:
  /// One figure and one stage caption per place, best first; places without a result show
  /// `emptyScore` and no stage.
  std::vector<engine::Ref<engine::ui::Text>> scores;
  std::vector<engine::Ref<engine::ui::Text>> stages;
  /// Shown while no stage has ended on this machine yet.
  engine::Ref<engine::SceneObject> emptyNote;
  std::string emptyScore = "---";
  /// "1 of 3 stages cleared  ·  3 of 9 stars", from the stage records (may be absent).
  engine::Ref<engine::ui::Text> summary;

  /// The saved replay the watch button plays ("2026-12-23 22:40 TestStage"), or
  /// `noReplayText`; the button shows only while there is one.
  engine::Ref<engine::ui::Text> replayCaption;
  engine::Ref<engine::SceneObject> replayButton;
  std::string noReplayText = "No saved replay yet";
  /// Which of the saved replays, newest first.
  int replayIndex = 0;

  /// Reads the table and the replays again and shows them.
  void Refresh();
  /// The next older saved replay (round to the newest after the oldest).
  void NextReplay();
  /// Plays the shown replay from its start; the game starts afresh when it ends.
  void PlayReplay();

  void onStart() override;

 private:
  void showReplay();
  std::vector<std::string> replays_;
};

}  // namespace shmup
