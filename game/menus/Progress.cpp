// Progress read from kept values and the stage records.
#include "game/menus/Progress.h"

#include "game/play/PilotProfile.h"

namespace shmup::menus {

// Picks one progress figure by its source: a kept int, a total the caller has already summed in
// `records`, or a fresh look at whether `stage` is cleared, given as 1 or 0.
int32_t progressOf(ProgressFrom from, const std::string& key, int32_t fallback, int32_t stage,
                   const records::Summary& records) {
  switch (from) {
    case ProgressFrom::kept:
      return profile::storedInt(key, fallback);
    case ProgressFrom::stagesCleared:
      return records.cleared;
    case ProgressFrom::bestStageScore:
      return records.bestScore;
    case ProgressFrom::starsEarned:
      return records.stars;
    case ProgressFrom::stageCleared:
      return records::cleared(stage) ? 1 : 0;
  }
  // A value outside the enum counts as no progress.
  return 0;
}

}  // namespace shmup::menus
