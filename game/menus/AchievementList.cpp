// The achievements page: progress from kept values, claims kept once, a window of row slots.
#include "game/menus/AchievementList.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace shmup {

namespace {

// Paths, relative to a row slot, that contentError requires. fill looks the same paths up, so a
// child renamed in the scene must change in both places.
const char* kRowParts[] = {"Title",  "Detail", "Bar/Fill",   "Count",
                           "Reward", "Claim",  "Claim/Label"};

// Gives null when the row has no child at that path.
engine::SceneObject* part(engine::SceneObject& row, std::string_view path) {
  engine::Node* n = row.node().find(path);
  return n ? &n->object() : nullptr;
}

// Null has two causes here: the child is absent, or it is there without a T.
template <class T>
T* partOf(engine::SceneObject& row, std::string_view path) {
  engine::SceneObject* o = part(row, path);
  return o ? o->getComponent<T>() : nullptr;
}

// The claim is stored under the achievement's id, not its place in the list. Entries may be
// reordered freely, but a changed id no longer finds the claim made under the old one.
std::string claimKey(const AchievementList::Achievement& a) {
  return profile::entryKey(GlobalDefines::KEY_ACHIEVEMENT_CLAIMED, a.id);
}

}  // namespace

void AchievementList::Achievement::describe(engine::Describe<Achievement>& d) {
  d.field("id", &Achievement::id)
      .field("title", &Achievement::title)
      .field("detail", &Achievement::detail)
      .field("from", &Achievement::from)
      .field("key", &Achievement::key)
      .field("fallback", &Achievement::fallback)
      .field("stage", &Achievement::stage)
      .field("goal", &Achievement::goal)
      .field("reward", &Achievement::reward);
}

// Claim takes an id and is not offered by name here; a button reaches it through ClaimRow with its
// slot number.
void AchievementList::describe(engine::Describe<AchievementList>& d) {
  d.field("achievements", &AchievementList::achievements)
      .field("rows", &AchievementList::rows)
      .field("scrollbar", &AchievementList::scrollbar)
      .field("summary", &AchievementList::summary)
      .field("goldText", &AchievementList::goldText)
      .field("message", &AchievementList::message)
      .call("ClaimRow", &AchievementList::ClaimRow)
      .call("ScrollBy", &AchievementList::ScrollBy)
      .call("ScrollTo", &AchievementList::ScrollTo);
}

// Gives the first problem found, achievements before rows, or an empty string when there is none.
std::string AchievementList::contentError() const {
  std::set<std::string> ids;
  for (size_t i = 0; i < achievements.size(); ++i) {
    const Achievement& a = achievements[i];
    if (a.id.empty()) return fmt::format("achievements/{}: an empty id", i);
    // Two entries with one id would share one claim key, so claiming either would mark both as
    // claimed.
    if (!ids.insert(a.id).second) return fmt::format("achievements/{}: id \"{}\" twice", i, a.id);
    if (a.from == ProgressFrom::kept && a.key.empty())
      return fmt::format("achievements/{} (\"{}\"): no key to read", i, a.id);
    // The field's default is 0, so a stage left unset is caught here too.
    if (a.from == ProgressFrom::stageCleared && a.stage < 1)
      return fmt::format("achievements/{} (\"{}\"): stage must be an id from 1", i, a.id);
    // fill divides by the goal, and progress uses it as the upper end of a clamp that starts at 0.
    if (a.goal <= 0) return fmt::format("achievements/{} (\"{}\"): goal must be above 0", i, a.id);
    if (a.reward < 0) return fmt::format("achievements/{} (\"{}\"): a negative reward", i, a.id);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) return fmt::format("rows/{}: names no object", i);
    for (const char* p : kRowParts)
      if (!part(*rows[i], p))
        return fmt::format("rows/{} ({}): has no \"{}\"", i, rows[i]->name(), p);
  }
  return "";
}

// Held between 0 and the goal: with a goal of 10, a value of 14 gives 10 and -3 gives 0. Stage
// figures come from records_, so they are as fresh as the last refresh.
int32_t AchievementList::progress(const Achievement& a) const {
  return std::clamp(menus::progressOf(a.from, a.key, a.fallback, a.stage, records_), 0, a.goal);
}

AchievementList::State AchievementList::state(const Achievement& a) const {
  // The claim is looked up before the progress, so an achievement stays claimed even if its value
  // later falls below the goal, as gold can when it is spent.
  if (profile::storedBool(claimKey(a))) return State::Claimed;
  return progress(a) >= a.goal ? State::Ready : State::InProgress;
}

// The window needs both its sizes before refresh asks it which entry belongs in each slot.
void AchievementList::onStart() {
  window_.count = static_cast<int>(achievements.size());
  window_.visible = static_cast<int>(rows.size());
  if (scrollbar) {
    scrollbar->setNumberOfSteps(window_.lastFirst() + 1);
    // The handle covers the share of the list in view: 5 rows for 8 achievements give 0.625. More
    // rows than entries stop at 1, and an empty list takes 1 without dividing by zero.
    scrollbar->setSize(window_.count ? std::min(1.f, float(window_.visible) / window_.count) : 1);
    scrollbar->setValueWithoutNotify(0);
  }
  if (message) message->setText("");
  refresh();
}

// The texts and the bar are used without a null test, so the row must have them with the right
// components. Only the image on "Claim" may be absent; then the button keeps its colour.
void AchievementList::fill(engine::SceneObject& row, const Achievement& a) {
  const State s = state(a);
  const int32_t p = progress(a);
  partOf<engine::ui::Text>(row, "Title")->setText(a.title);
  partOf<engine::ui::Text>(row, "Detail")->setText(a.detail);
  // The cast keeps the fraction: 3 of 8 fills 0.375, where whole-number division would give 0.
  partOf<engine::ui::Image>(row, "Bar/Fill")->setFillAmount(static_cast<float>(p) / a.goal);
  partOf<engine::ui::Text>(row, "Count")
      ->setText(fmt::format("{} / {}", profile::figure(p), profile::figure(a.goal)));
  partOf<engine::ui::Text>(row, "Reward")->setText("+" + profile::figure(a.reward));
  auto* label = partOf<engine::ui::Text>(row, "Claim/Label");
  auto* body = partOf<engine::ui::Image>(row, "Claim");
  switch (s) {
    case State::Claimed:
      label->setText("\u2714 DONE");
      if (body) body->color = {0.35f, 0.4f, 0.55f, 1};
      break;
    case State::Ready:
      label->setText("CLAIM");
      if (body) body->color = {0.25f, 0.78f, 0.42f, 1};
      break;
    case State::InProgress:
      // Whole-number division rounds down, so 7 of 8 reads 87%.
      label->setText(fmt::format("{}%", p * 100 / a.goal));
      if (body) body->color = {0.2f, 0.26f, 0.5f, 1};
      break;
  }
}

// Redraws the whole page. The records must be read first, because state and progress below both
// depend on them.
void AchievementList::refresh() {
  // the stage records are added up once a refresh, not once an achievement
  records_ = records::summary();
  // Counts the full list, including entries scrolled out of view.
  int done = 0;
  for (const Achievement& a : achievements)
    if (state(a) == State::Claimed) ++done;
  if (summary) summary->setText(fmt::format("{} / {} claimed", done, achievements.size()));
  if (goldText) goldText->setText(profile::figure(profile::gold()));
  for (int slot = 0; slot < static_cast<int>(rows.size()); ++slot) {
    // A negative index means the slot has no achievement to show; it is hidden and left unfilled.
    int e = window_.entryAt(slot);
    rows[slot]->setActive(e >= 0);
    if (e >= 0) fill(*rows[slot], achievements[e]);
  }
}

// The slot is turned into an entry at the current scroll position, so the same button claims
// different achievements as the list moves.
void AchievementList::ClaimRow(int slot) {
  int e = window_.entryAt(slot);
  if (e < 0) return;
  Claim(achievements[e].id);
}

// Works out the state again instead of relying on what the button showed, so pressing an
// unfinished or claimed row only produces a message. Returns true only when the claim and its gold
// were committed.
bool AchievementList::Claim(const std::string& id) {
  auto it = std::find_if(achievements.begin(), achievements.end(),
                         [&](const Achievement& a) { return a.id == id; });
  if (it == achievements.end()) {
    engine::log::warning("AchievementList: no achievement \"{}\"", id);
    return false;
  }
  const Achievement& a = *it;
  std::string said;
  bool paid = false;
  switch (state(a)) {
    case State::Claimed:
      said = fmt::format("\"{}\" was already claimed", a.title);
      break;
    case State::InProgress:
      said = fmt::format("\"{}\" is not finished yet: {} / {}", a.title,
                         profile::figure(progress(a)), profile::figure(a.goal));
      break;
    case State::Ready: {
      // the claim and the gold are one change: both kept, or neither (then it may be claimed
      // again)
      engine::SaveStore& store = engine::SaveStore::shared();
      engine::SaveStore::Batch batch(store);
      store.setBool(claimKey(a), true);
      profile::addGold(a.reward);
      // On a failed commit the break leaves the switch with paid still false, so the success
      // message is skipped.
      if (!batch.commit()) {
        said = "Could not save the claim: try again";
        break;
      }
    }
      said = fmt::format("+{} coins for \"{}\"", profile::figure(a.reward), a.title);
      paid = true;
      break;
  }
  if (message) message->setText(said);
  // Runs after a refusal as well as a payment, so the row, the gold and the summary show what is
  // now stored.
  refresh();
  return paid;
}

// Does nothing when the window did not move. Otherwise the bar is set without notifying, so that
// it does not report this change back as a scroll of its own.
void AchievementList::ScrollBy(int rowsBy) {
  if (!window_.scroll(rowsBy)) return;
  if (scrollbar) scrollbar->setValueWithoutNotify(window_.fraction());
  refresh();
}

// The fraction comes from outside, so the bar is not written back here; the rows are redrawn only
// when the window reports a move.
void AchievementList::ScrollTo(float fraction) {
  if (window_.scrollToFraction(fraction)) refresh();
}

}  // namespace shmup
