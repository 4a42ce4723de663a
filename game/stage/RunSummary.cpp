// The run's score and the stage's best on the end panels.
#include "game/stage/RunSummary.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Format.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/play/StageRecords.h"
#include "game/stage/SceneManager.h"

#include <algorithm>
#include <cstdint>

namespace shmup {

void RunSummary::describe(engine::Describe<RunSummary>& d) {
  d.field("manager", &RunSummary::manager)
      .field("scoreText", &RunSummary::scoreText)
      .field("bestText", &RunSummary::bestText);
}

void RunSummary::onEnable() {
  SceneManager* m = manager.get();
  if (!m) return;
  // a score still counting up on screen is already the player's
  const int64_t counted = int64_t{m->totalScore} + (m->scoreAnimations > 0 ? m->tempScore : 0);
  const auto score = static_cast<int32_t>(std::clamp<int64_t>(counted, 0, INT32_MAX));
  const std::string shown = engine::formatNumber(score, "n0");
  if (engine::ui::Text* t = scoreText.get()) t->setShownText(engine::ui::tr("SCORE  {}", {shown}));
  engine::ui::Text* best = bestText.get();
  if (!best) return;
  // the stage's record already holds this run when it beat the best
  const int32_t kept = m->stageId > 0 ? records::best(m->stageId) : 0;
  best->object().setActive(m->stageId > 0);
  if (score > 0 && score >= kept)
    best->setShownText(engine::ui::tr("NEW BEST!"));
  else
    best->setShownText(engine::ui::tr("BEST  {}", {engine::formatNumber(kept, "n0")}));
}

}  // namespace shmup
