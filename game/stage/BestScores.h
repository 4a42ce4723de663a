/// BestScores: the machine's best stage results, kept in the save store so the rank screen
/// can list them. A short table of places, each a score, the stage that earned it and the
/// pilot who flew it, under "rank.N.score" (int), "rank.N.stage" and "rank.N.name" (strings),
/// best first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shmup::bestscores {

/// How many places the table keeps.
inline constexpr int kPlaces = 5;

struct Entry {
  int32_t score = 0;
  std::string stage;
  std::string name;  // empty for a place kept before names were
};

/// The stored places, best first; places never written, or written with another type, end it.
std::vector<Entry> read();

/// Puts `score` into the table when it beats a kept place (or fills an empty one). Scores of
/// zero or below are no result and are not kept. Returns the place taken (0 is the best), or
/// -1 when the score did not make the table.
int record(int32_t score, std::string_view stage, std::string_view name = {});

}  // namespace shmup::bestscores
