// The stage records read from the save store and added up.
#include "game/play/StageRecords.h"

#include "game/play/PilotProfile.h"

#include <algorithm>

namespace shmup::records {

std::string key(int32_t stage, std::string_view part) {
  std::string k = "stage.";
  k += std::to_string(stage);
  k += '.';
  k += part;
  return k;
}

bool cleared(int32_t stage) { return profile::storedBool(key(stage, "cleared")); }

Summary summary() {
  Summary s;
  for (int32_t id = 1; id <= kHighestStageId; ++id) {
    if (cleared(id)) ++s.cleared;
    s.bestScore = std::max(s.bestScore, profile::storedInt(key(id, "best")));
    // an edited save cannot count more than three stars a stage, nor fewer than none
    s.stars += std::clamp(profile::storedInt(key(id, "stars")), 0, 3);
  }
  return s;
}

}  // namespace shmup::records
