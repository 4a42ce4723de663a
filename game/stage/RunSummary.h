/// RunSummary: the score of the run that just ended and the stage's best, on the win and the
/// game-over panels ("SCORE  12,345", "BEST  20,000", or "NEW BEST!" when the run set it).
/// Filled whenever its panel is shown, which is after the stage manager kept the run.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Text;
}

namespace shmup {

class SceneManager;

class RunSummary : public engine::Behaviour {
  ENGINE_COMPONENT(RunSummary, engine::Behaviour)
 public:
  engine::Ref<SceneManager> manager;
  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::ui::Text> bestText;  // hidden on a scene that is no stage of the table

  void onEnable() override;
};

}  // namespace shmup
