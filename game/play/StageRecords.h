/// StageRecords: what the player has done on each stage, kept in the save store, and the result
/// of the run that just ended on its way to the result page.
///
/// Keys: "stage.<id>.best" (int, the best score), "stage.<id>.stars" (int 0..3, the most stars
/// of a win), "stage.<id>.cleared" (bool). A won run keeps its record, pays its coins into the
/// wallet and credits its experience in one store batch, so a run is never half paid.
///
/// Rules of a won run (a lost one earns nothing but may raise the stage's best score; a scene
/// that is no stage of the table, as a test stage, earns nothing):
///   stars       one for the win, one when no life was lost, one for a win under the stage's
///               par time (a stage without one gives it with the win)
///   coins       score / 100, plus 20 a star
///   experience  score / 20 (the level it brings: PilotProfile.h)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shmup::records {

/// "stage.3.best": the key of one part (`best`, `stars`, `cleared`) of a stage's record.
std::string key(int32_t stage, std::string_view part);
std::string bestKey(int32_t stage);
std::string starsKey(int32_t stage);
std::string clearedKey(int32_t stage);

int32_t best(int32_t stage);
int32_t stars(int32_t stage);
bool cleared(int32_t stage);

/// The highest stage id looked at when the records are added up.
inline constexpr int32_t kHighestStageId = 99;

struct Summary {
  int32_t cleared = 0;    // stages cleared
  int32_t bestScore = 0;  // the best score of any one stage
  int32_t stars = 0;      // stars earned over every stage
};
/// The records of stages 1 to kHighestStageId added up, for the pages that reward progress
/// (achievements, quests).
Summary summary();

/// One run's figures, as the stage hands them to the result page.
struct RunResult {
  int32_t stage = 0;  // the table's id; 0 for a scene that is no stage of the table
  bool won = false;
  int32_t score = 0;
  int32_t kills = 0;
  float seconds = 0;  // of play, pauses not counted
  int32_t livesLost = 0;
  int32_t stars = 0;
  int32_t coins = 0;
  int32_t experience = 0;
  /// The pilot's level before and after the run's experience.
  int32_t levelBefore = 1, levelAfter = 1;
  /// The best score of the stage before this run.
  int32_t bestBefore = 0;
};

/// Fills in stars, coins and experience of a run from its score, time and lives lost.
void rate(RunResult& r, float parTime);

/// Keeps a won run: the stage's record, the coins and the experience in one batch. False, and
/// nothing kept, when the store refused a write. Fills in the levels and the best before.
bool keepWin(RunResult& r);
/// Keeps what a lost run leaves: its score as the stage's best when it beats it.
void keepLoss(const RunResult& r);

/// The run that just ended, handed to the result page; empty when it was taken, or the page
/// was opened without a run (it then shows figures of its own).
void handOver(const RunResult& r);
std::optional<RunResult> takeResult();
void dropResult();

}  // namespace shmup::records
