/// Progress: where a goal of the achievements and quests reads how far the pilot has come: a
/// kept int value, or the stage records added up (stages cleared, best score, stars) or one
/// stage cleared.
#pragma once

#include "engine/reflect/Type.h"
#include "game/play/StageRecords.h"

#include <cstdint>
#include <string>

namespace shmup {

enum class ProgressFrom : int32_t {
  kept = 0,            // the int under `key` (`fallback` while absent)
  stagesCleared = 1,   // how many stages are cleared
  bestStageScore = 2,  // the best score of any one stage
  starsEarned = 3,     // the stars of every stage
  stageCleared = 4,    // 1 once the stage `stage` is cleared
};

inline engine::EnumDesc describeEnum(ProgressFrom*) {
  return {{"kept", 0},
          {"stagesCleared", 1},
          {"bestStageScore", 2},
          {"starsEarned", 3},
          {"stageCleared", 4}};
}

namespace menus {
/// The progress read from its source; `records` is the summary read once for a whole page.
int32_t progressOf(ProgressFrom from, const std::string& key, int32_t fallback, int32_t stage,
                   const records::Summary& records);
}  // namespace menus

}  // namespace shmup
