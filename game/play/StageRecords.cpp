// The stage records on the save store, the rules of a won run and its hand-over.
#include "game/play/StageRecords.h"

#include "engine/core/Log.h"
#include "engine/store/SaveStore.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

#include <algorithm>

namespace shmup::records {

namespace {
// Scores a finished run, keeps its record and reward, and carries its result to the next page. A
// won run needs rate() first, because keepWin() pays out the coins and experience that rate()
// filled in. Reads go through profile's stored getters with 0 or false as the fallback, so a stage
// never played reads as no score, no stars and not cleared. The result waits in pending_, in
// memory only, and a later handOver() replaces one not yet taken.
std::optional<RunResult> pending_;
}

std::string key(int32_t stage, std::string_view part) {
  return fmt::format("stage.{}.{}", stage, part);
}
std::string bestKey(int32_t stage) { return key(stage, "best"); }
std::string starsKey(int32_t stage) { return key(stage, "stars"); }
std::string clearedKey(int32_t stage) { return key(stage, "cleared"); }

int32_t best(int32_t stage) { return std::max(0, profile::storedInt(bestKey(stage), 0)); }
int32_t stars(int32_t stage) { return std::clamp(profile::storedInt(starsKey(stage), 0), 0, 3); }
bool cleared(int32_t stage) { return profile::storedBool(clearedKey(stage), false); }

Summary summary() {
  Summary s;
  for (int32_t id = 1; id <= kHighestStageId; ++id) {
    if (cleared(id)) ++s.cleared;
    s.bestScore = std::max(s.bestScore, best(id));
    // an edited save cannot count more than three stars a stage, nor fewer than none
    s.stars += stars(id);
  }
  return s;
}

void rate(RunResult& r, float parTime) {
  const int32_t score = std::max(0, r.score);
  if (!r.won) {
    r.stars = r.coins = r.experience = 0;
    return;
  }
  // With score 12345, no life lost and 200 s against a par of 240, this gives 3 stars, 123 + 60 =
  // 183 coins and 617 experience. Both divisions drop the remainder.
  r.stars = 1 + (r.livesLost == 0 ? 1 : 0) + (parTime <= 0 || r.seconds < parTime ? 1 : 0);
  r.coins = score / 100 + 20 * r.stars;
  r.experience = score / 20;
}

bool keepWin(RunResult& r) {
  engine::SaveStore& store = engine::SaveStore::shared();
  // Read before the writes below, which may raise the stored best to this run's score.
  r.bestBefore = r.stage > 0 ? best(r.stage) : 0;
  r.levelBefore = r.levelAfter = profile::level();
  if (r.stage <= 0 && r.coins <= 0 && r.experience <= 0) return true;  // nothing to keep
  engine::SaveStore::Batch batch(store);
  bool ok = true;
  if (r.stage > 0) {
    ok = store.setInt(bestKey(r.stage), std::max(r.bestBefore, r.score)) && ok;
    // Stars never go down: a one-star win after a three-star one leaves 3.
    ok = store.setInt(starsKey(r.stage), std::max(stars(r.stage), r.stars)) && ok;
    ok = store.setBool(clearedKey(r.stage), true) && ok;
  }
  if (r.coins > 0) profile::addGold(r.coins);
  r.levelAfter = profile::addExperience(r.experience);
  if (!ok || !batch.commit()) {
    engine::log::error("stage {}: the run's record and reward could not be kept", r.stage);
    r.levelAfter = r.levelBefore;
    return false;
  }
  return true;
}

void keepLoss(const RunResult& r) {
  if (r.stage <= 0 || r.score <= best(r.stage)) return;
  engine::SaveStore::shared().setInt(bestKey(r.stage), r.score);
}

void handOver(const RunResult& r) { pending_ = r; }

std::optional<RunResult> takeResult() {
  // Moving from an optional leaves it engaged, so the reset is what makes a second call return
  // empty.
  std::optional<RunResult> r = std::move(pending_);
  pending_.reset();
  return r;
}

void dropResult() { pending_.reset(); }

}  // namespace shmup::records
