/// RankList: the rank screen's table of this machine's best stage scores, read from the save
/// store where the stage keeps them when it ends ("rank.N.score", "rank.N.stage", best first).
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

  /// Reads the table again and shows it.
  void Refresh();

  void onStart() override;
};

}  // namespace shmup
