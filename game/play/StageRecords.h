/// StageRecords: what the stage records kept in the save store add up to, for the pages that
/// reward progress (achievements, quests). A stage's record is `stage.<id>.best` (int, the best
/// score), `stage.<id>.stars` (int, 0 to 3) and `stage.<id>.cleared` (bool), stage ids counted
/// from 1; only the stage's end writes them, these only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shmup::records {

/// The highest stage id looked at when the records are added up.
inline constexpr int32_t kHighestStageId = 99;

/// "stage.3.best": the key of one part (`best`, `stars`, `cleared`) of a stage's record.
std::string key(int32_t stage, std::string_view part);
bool cleared(int32_t stage);

struct Summary {
  int32_t cleared = 0;    // stages cleared
  int32_t bestScore = 0;  // the best score of any one stage
  int32_t stars = 0;      // stars earned over every stage
};
/// The records of stages 1 to kHighestStageId added up.
Summary summary();

}  // namespace shmup::records
