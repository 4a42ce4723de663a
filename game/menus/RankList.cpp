// The rank table read from the save store and shown in its rows.
#include "game/menus/RankList.h"

#include "engine/app/Application.h"
#include "engine/app/Replays.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/play/PilotProfile.h"
#include "game/play/StageRecords.h"
#include "game/play/StageTable.h"

#include <fmt/format.h>

namespace shmup {

// Fills the rank rows from the save store, sums the stage records into one line and steps through
// the saved replays. Refresh does all of this and runs at the start; NextReplay and PlayReplay
// serve the replay part alone. They share replays_, the list as last read, and replayIndex, a
// place in it. showReplay brings the index back into range, so it must follow each change to
// either one before PlayReplay uses them.
void RankList::describe(engine::Describe<RankList>& d) {
  d.field("scores", &RankList::scores)
      .field("stages", &RankList::stages)
      .field("emptyNote", &RankList::emptyNote)
      .field("emptyScore", &RankList::emptyScore)
      .field("summary", &RankList::summary)
      .field("replayCaption", &RankList::replayCaption)
      .field("replayButton", &RankList::replayButton)
      .field("noReplayText", &RankList::noReplayText)
      .field("replayIndex", &RankList::replayIndex)
      .call("Refresh", &RankList::Refresh)
      .call("NextReplay", &RankList::NextReplay)
      .call("PlayReplay", &RankList::PlayReplay);
}

void RankList::onStart() { Refresh(); }

void RankList::Refresh() {
  engine::SaveStore& store = engine::SaveStore::shared();
  bool any = false, ended = false;
  for (size_t i = 0; i < scores.size(); ++i) {
    const std::string scoreKey = fmt::format("rank.{}.score", i);
    const std::string stageKey = fmt::format("rank.{}.stage", i);
    const std::string nameKey = fmt::format("rank.{}.name", i);
    int score = 0;
    std::string stage, name;
    // the table ends at its first missing or emptied place, as the stage writes it
    if (!ended && store.hasKey(scoreKey)) {
      score = store.getInt(scoreKey, 0);
      stage = store.getString(stageKey, "");
      // a place kept before names were is the pilot's own
      name = store.hasKey(nameKey) ? store.getString(nameKey, "") : profile::pilotName();
      // and one kept under its scene's name is called as the stage table calls that stage
      for (const shmup::stages::StageInfo& s : shmup::stages::all())
        if (s.scene == stage) {
          stage = s.heading();
          break;
        }
    }
    // A missing key leaves the score at 0, so absent and emptied places end the table alike. Once
    // set, `ended` stays set: kept scores of 900, 0 and 500 show 900 and then two empty places.
    if (score <= 0) ended = true;
    any = any || !ended;
    if (scores[i])
      scores[i]->setText(ended ? emptyScore
                               : engine::formatComposite("{0:n0}", {static_cast<double>(score)}));
    // There may be fewer stage captions than scores. An empty name leaves the stage heading alone,
    // without the separator.
    if (i < stages.size() && stages[i])
      stages[i]->setText(ended ? "" : name.empty() ? stage : name + "  ·  " + stage);
  }
  if (emptyNote) emptyNote->setActive(!any);
  if (summary) {
    int cleared = 0, stars = 0;
    // Counts over the stage table, so records of stages no longer in it add nothing. The star
    // total allows three for each stage.
    for (const shmup::stages::StageInfo& s : shmup::stages::all()) {
      cleared += records::cleared(s.id) ? 1 : 0;
      stars += records::stars(s.id);
    }
    const size_t n = shmup::stages::all().size();
    summary->setText(
        fmt::format("{} of {} stages cleared  ·  {} of {} stars", cleared, n, stars, 3 * n));
  }
  replays_ = engine::app::replays::list();
  showReplay();
}

namespace {
// "2026-12-23_22-40-05_TestStage.replay" reads "2026-12-23 22:40 TestStage"
std::string caption(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is taken as the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (size_t dot = name.rfind(".replay"); dot != std::string::npos) name.resize(dot);
  // Expects 10 characters of date, an underscore, 8 of time, an underscore, then the stage from
  // position 20. The length is tested first so that both positions exist. Seconds are dropped:
  // 22-40-05 reads 22:40.
  if (name.size() > 20 && name[10] == '_' && name[19] == '_')
    return name.substr(0, 10) + " " + name.substr(11, 2) + ":" + name.substr(14, 2) + " " +
           name.substr(20);
  // A name of another shape is shown as it is, less its ending.
  return name;
}
}  // namespace

void RankList::showReplay() {
  const bool any = !replays_.empty();
  // This is also what makes NextReplay go round: with 3 replays, stepping on from index 2 gives 3,
  // which becomes 0.
  if (replayIndex < 0 || replayIndex >= static_cast<int>(replays_.size())) replayIndex = 0;
  if (replayCaption)
    replayCaption->setText(any ? caption(replays_[static_cast<size_t>(replayIndex)])
                               : noReplayText);
  if (replayButton) replayButton->setActive(any);
}

void RankList::NextReplay() {
  // Listed again so that replays saved since are found. The index is a place, not a file: if one
  // newer replay has appeared, the step lands on the same replay as before.
  replays_ = engine::app::replays::list();
  ++replayIndex;
  showReplay();
}

void RankList::PlayReplay() {
  if (replays_.empty()) {
    engine::log::warning("RankList: no saved replay to play");
    return;
  }
  // Uses the list as last shown instead of reading it again, so the replay played is the one in
  // the caption.
  const std::string& path = replays_[static_cast<size_t>(replayIndex)];
  engine::log::info("RankList: playing the replay {}", path);
  world().system<engine::Application>().playReplay(path);
}

}  // namespace shmup
