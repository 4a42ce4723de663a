// The pilot's gold, level and flags on the save store.
#include "game/menus/PilotProfile.h"

#include "engine/math/Format.h"
#include "engine/store/SaveStore.h"
#include "game/menus/GlobalDefines.h"

#include <algorithm>
#include <limits>

namespace shmup::profile {

int32_t storedInt(std::string_view key, int32_t fallback) {
  engine::SaveStore& store = engine::SaveStore::shared();
  return store.hasKey(key) ? store.getInt(key, fallback) : fallback;
}

bool storedBool(std::string_view key, bool fallback) {
  engine::SaveStore& store = engine::SaveStore::shared();
  return store.hasKey(key) ? store.getBool(key, fallback) : fallback;
}

std::string entryKey(std::string_view prefix, std::string_view id) {
  std::string k(prefix);
  k += id;
  return k;
}

int32_t gold() { return std::max(0, storedInt(GlobalDefines::KEY_PLAYER_GOLD)); }

int32_t addGold(int32_t amount) {
  // summed wide so that a large reward cannot wrap a full purse round to a debt
  int64_t total = static_cast<int64_t>(gold()) + amount;
  total = std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max());
  engine::SaveStore::shared().setInt(GlobalDefines::KEY_PLAYER_GOLD, static_cast<int32_t>(total));
  return static_cast<int32_t>(total);
}

int32_t level() { return std::max(1, storedInt(GlobalDefines::KEY_PILOT_LEVEL, 1)); }

void setLevel(int32_t level) {
  engine::SaveStore::shared().setInt(GlobalDefines::KEY_PILOT_LEVEL, std::max(1, level));
}

std::string figure(int64_t n) { return engine::formatNumber(static_cast<double>(n), "n0"); }

}  // namespace shmup::profile
