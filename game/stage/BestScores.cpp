// The best-scores table on the save store: read, insert, write back.
#include "game/stage/BestScores.h"

#include "engine/store/SaveStore.h"

#include <fmt/format.h>

namespace shmup::bestscores {

namespace {
std::string scoreKey(int place) { return fmt::format("rank.{}.score", place); }
std::string stageKey(int place) { return fmt::format("rank.{}.stage", place); }
std::string nameKey(int place) { return fmt::format("rank.{}.name", place); }
}  // namespace

std::vector<Entry> read() {
  engine::SaveStore& store = engine::SaveStore::shared();
  std::vector<Entry> table;
  for (int i = 0; i < kPlaces; ++i) {
    if (!store.hasKey(scoreKey(i))) break;
    Entry e;
    e.score = store.getInt(scoreKey(i), 0);
    e.stage = store.getString(stageKey(i), "");
    if (store.hasKey(nameKey(i))) e.name = store.getString(nameKey(i), "");
    if (e.score <= 0) break;  // a place of another type or a cleared one ends the table
    table.push_back(std::move(e));
  }
  return table;
}

int record(int32_t score, std::string_view stage, std::string_view name) {
  if (score <= 0) return -1;
  std::vector<Entry> table = read();
  size_t place = 0;
  while (place < table.size() && table[place].score >= score) ++place;
  if (place >= static_cast<size_t>(kPlaces)) return -1;
  table.insert(table.begin() + static_cast<std::ptrdiff_t>(place),
               Entry{score, std::string(stage), std::string(name)});
  if (table.size() > static_cast<size_t>(kPlaces)) table.resize(kPlaces);
  engine::SaveStore& store = engine::SaveStore::shared();
  // the places below the new one move down in one change: a table half moved would hold a
  // score twice and lose another
  engine::SaveStore::Batch batch(store);
  for (size_t i = place; i < table.size(); ++i) {
    store.setInt(scoreKey(static_cast<int>(i)), table[i].score);
    store.setString(stageKey(static_cast<int>(i)), table[i].stage);
    if (table[i].name.empty())
      store.deleteKey(nameKey(static_cast<int>(i)));
    else
      store.setString(nameKey(static_cast<int>(i)), table[i].name);
  }
  return batch.commit() ? static_cast<int>(place) : -1;
}

}  // namespace shmup::bestscores
