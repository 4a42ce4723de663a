// The quests pop-up: progress from kept values, each reward paid once.
#include "game/menus/QuestBoard.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuPopup.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace shmup {

namespace {

// Shows the quests in a fixed set of rows and pays each finished one once. refresh copies the
// stage records into records_, and progress and state work from that copy, so it has to run before
// they are asked about stage goals. A row's button enters at ClaimRow, which closes the pop-up for
// an unfinished quest and otherwise calls Claim. Claim writes the paid mark and the coins, then
// refreshes the rows. The mark in the save store, not the progress, decides that a quest is paid.
const char* kRowParts[] = {"Title", "Bar/Fill", "Count", "Claim", "Claim/L"};

// Null both when the path finds no node and when the object there has no T.
template <class T>
T* partOf(engine::SceneObject& row, std::string_view path) {
  engine::Node* n = row.node().find(path);
  return n ? n->object().getComponent<T>() : nullptr;
}

// The mark hangs on the id alone: change a quest's id and its old mark is no longer found, so it
// can be paid again.
std::string paidKey(const QuestBoard::Quest& q) {
  return profile::entryKey(GlobalDefines::KEY_QUEST_PAID, q.id);
}

}  // namespace

void QuestBoard::Quest::describe(engine::Describe<Quest>& d) {
  d.field("id", &Quest::id)
      .field("title", &Quest::title)
      .field("from", &Quest::from)
      .field("key", &Quest::key)
      .field("stage", &Quest::stage)
      .field("goal", &Quest::goal)
      .field("reward", &Quest::reward);
}

void QuestBoard::describe(engine::Describe<QuestBoard>& d) {
  d.field("quests", &QuestBoard::quests)
      .field("rows", &QuestBoard::rows)
      .field("message", &QuestBoard::message)
      .call("ClaimRow", &QuestBoard::ClaimRow);
}

// Returns the first fault found, or an empty string. The other methods lean on these rules rather
// than testing them again.
std::string QuestBoard::contentError() const {
  std::set<std::string> ids;
  for (size_t i = 0; i < quests.size(); ++i) {
    const Quest& q = quests[i];
    if (q.id.empty()) return fmt::format("quests/{}: an empty id", i);
    // Two quests with one id would share a paid mark, so paying one would close the other.
    if (!ids.insert(q.id).second) return fmt::format("quests/{}: id \"{}\" twice", i, q.id);
    if (q.from == ProgressFrom::kept && q.key.empty())
      return fmt::format("quests/{} (\"{}\"): no key to read", i, q.id);
    if (q.from == ProgressFrom::stageCleared && q.stage < 1)
      return fmt::format("quests/{} (\"{}\"): stage must be an id from 1", i, q.id);
    // The goal is the divisor of the bar's fill and the upper bound of the clamp in progress, so 0
    // or less would break both.
    if (q.goal <= 0) return fmt::format("quests/{} (\"{}\"): goal must be above 0", i, q.id);
    if (q.reward < 0) return fmt::format("quests/{} (\"{}\"): a negative reward", i, q.id);
  }
  // Spare rows are allowed, as refresh hides them; a quest without a row could not be shown.
  if (rows.size() < quests.size())
    return fmt::format("{} quests but only {} rows", quests.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Spare rows are checked too, because refresh dereferences each row to switch it on or off.
    if (!rows[i]) return fmt::format("rows/{}: names no object", i);
    for (const char* p : kRowParts)
      if (!rows[i]->node().find(p))
        return fmt::format("rows/{} ({}): has no \"{}\"", i, rows[i]->name(), p);
  }
  return "";
}

// Held within 0 and the goal, so 7 towards a goal of 5 reads as 5 / 5 and the bar never overfills.
// An absent kept value counts as 0.
int32_t QuestBoard::progress(const Quest& q) const {
  return std::clamp(menus::progressOf(q.from, q.key, 0, q.stage, records_), 0, q.goal);
}

QuestBoard::State QuestBoard::state(const Quest& q) const {
  // The mark is tested first, so a paid quest stays paid even if its kept value later drops below
  // the goal.
  if (profile::storedBool(paidKey(q))) return State::Paid;
  return progress(q) >= q.goal ? State::Done : State::InProgress;
}

void QuestBoard::onStart() { refresh(); }

void QuestBoard::refresh() {
  // Read once here, so the rows of one refresh agree with each other.
  records_ = records::summary();
  for (size_t slot = 0; slot < rows.size(); ++slot) {
    engine::SceneObject& row = *rows[slot];
    row.setActive(slot < quests.size());
    if (slot >= quests.size()) continue;
    const Quest& q = quests[slot];
    const int32_t p = progress(q);
    partOf<engine::ui::Text>(row, "Title")->setText(q.title);
    // The cast keeps the fraction: 3 of 4 fills 0.75, where whole-number division would give 0.
    if (auto* fill = partOf<engine::ui::Image>(row, "Bar/Fill"))
      fill->setFillAmount(static_cast<float>(p) / q.goal);
    partOf<engine::ui::Text>(row, "Count")
        ->setText(fmt::format("{} / {}   +{} coins", profile::figure(p), profile::figure(q.goal),
                              profile::figure(q.reward)));
    auto* label = partOf<engine::ui::Text>(row, "Claim/L");
    auto* body = partOf<engine::ui::Image>(row, "Claim");
    switch (state(q)) {
      case State::Paid:
        label->setText("\u2714");
        if (body) body->color = {0.35f, 0.4f, 0.55f, 1};
        break;
      case State::Done:
        label->setText("GET");
        if (body) body->color = {0.3f, 0.8f, 0.45f, 1};
        break;
      case State::InProgress:
        label->setText("GO");
        if (body) body->color = {0.25f, 0.5f, 0.95f, 1};
        break;
    }
  }
}

void QuestBoard::ClaimRow(int slot) {
  if (slot < 0 || slot >= static_cast<int>(quests.size())) return;
  const Quest& q = quests[slot];
  if (state(q) == State::InProgress) {
    // not done yet: the way to it is play, so the board makes way
    if (MenuPopup* popup = getComponent<MenuPopup>()) popup->ClosePopup();
    return;
  }
  // Done and Paid both go on to Claim; for a paid quest it only reports that.
  Claim(q.id);
}

bool QuestBoard::Claim(const std::string& id) {
  auto it = std::find_if(quests.begin(), quests.end(), [&](const Quest& q) { return q.id == id; });
  // An unknown id leaves the message and the rows as they were.
  if (it == quests.end()) {
    engine::log::warning("QuestBoard: no quest \"{}\"", id);
    return false;
  }
  const Quest& q = *it;
  std::string said;
  bool paid = false;
  switch (state(q)) {
    case State::Paid:
      said = fmt::format("\"{}\" was already paid", q.title);
      break;
    case State::InProgress:
      said = fmt::format("\"{}\" is not done yet: {} / {}", q.title, profile::figure(progress(q)),
                         profile::figure(q.goal));
      break;
    case State::Done: {
      // the mark and the coins are one change: both kept, or neither (then the quest may be
      // claimed again)
      engine::SaveStore& store = engine::SaveStore::shared();
      engine::SaveStore::Batch batch(store);
      store.setBool(paidKey(q), true);
      profile::addGold(q.reward);
      // A failed commit leaves `paid` false and skips the success text; the break leaves the
      // switch, so the failure is still logged and shown below.
      if (!batch.commit()) {
        said = "Could not save the payment: try again";
        break;
      }
    }
      said = fmt::format("+{} coins for \"{}\"", profile::figure(q.reward), q.title);
      paid = true;
      break;
  }
  engine::log::info("quests: {}", said);
  if (message) message->setText(said);
  // Runs after a refusal or a failed save as well, so the rows show what the store now holds.
  refresh();
  return paid;
}

}  // namespace shmup
