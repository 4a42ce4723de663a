// The rank table read from the save store and shown in its rows.
#include "game/menus/RankList.h"

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace shmup {

void RankList::describe(engine::Describe<RankList>& d) {
  d.field("scores", &RankList::scores)
      .field("stages", &RankList::stages)
      .field("emptyNote", &RankList::emptyNote)
      .field("emptyScore", &RankList::emptyScore)
      .call("Refresh", &RankList::Refresh);
}

void RankList::onStart() { Refresh(); }

void RankList::Refresh() {
  engine::SaveStore& store = engine::SaveStore::shared();
  bool any = false, ended = false;
  for (size_t i = 0; i < scores.size(); ++i) {
    const std::string scoreKey = fmt::format("rank.{}.score", i);
    const std::string stageKey = fmt::format("rank.{}.stage", i);
    int score = 0;
    std::string stage;
    // the table ends at its first missing or emptied place, as the stage writes it
    if (!ended && store.hasKey(scoreKey)) {
      score = store.getInt(scoreKey, 0);
      stage = store.getString(stageKey, "");
    }
    if (score <= 0) ended = true;
    any = any || !ended;
    if (scores[i])
      scores[i]->setText(ended ? emptyScore
                               : engine::formatComposite("{0:n0}", {static_cast<double>(score)}));
    if (i < stages.size() && stages[i]) stages[i]->setText(ended ? "" : stage);
  }
  if (emptyNote) emptyNote->setActive(!any);
}

}  // namespace shmup
