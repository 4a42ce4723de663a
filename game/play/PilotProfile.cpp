// The pilot's gold (the wallet's coins), level and flags on the save store.
#include "game/play/PilotProfile.h"

#include "engine/math/Format.h"
#include "engine/store/SaveStore.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Wallet.h"

#include <algorithm>
#include <climits>

namespace shmup::profile {

// The fallback covers a missing key only. A stored value comes back unchecked, so `level()` and
// `experience()` apply their own lower bounds.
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

int32_t gold() { return wallet::amount(Currency::coins); }

int32_t addGold(int32_t amount) {
  // summed wide and held inside the wallet's bounds, so a large reward cannot wrap a full purse
  const int32_t have = gold();
  // With 100 held, an amount of -250 sums to -150 and is held at 0, so 100 is spent below. When
  // the total equals what is held, the wallet isn't touched.
  const auto total = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{have} + amount, 0, wallet::ceiling(Currency::coins)));
  if (total > have) wallet::add(Currency::coins, total - have);
  if (total < have) wallet::spend(Currency::coins, have - total);
  return total;
}

// A stored 0 or negative level also reads as 1.
int32_t level() { return std::max(1, storedInt(GlobalDefines::KEY_PILOT_LEVEL, 1)); }

void setLevel(int32_t level) {
  engine::SaveStore::shared().setInt(GlobalDefines::KEY_PILOT_LEVEL, std::max(1, level));
}

std::string pilotName() {
  engine::SaveStore& store = engine::SaveStore::shared();
  std::string name;
  if (store.hasKey(GlobalDefines::KEY_PILOT_NAME))
    name = store.getString(GlobalDefines::KEY_PILOT_NAME, "");
  // A name stored empty counts as none.
  return name.empty() ? "PILOT" : name;
}

int32_t experience() { return std::max(0, storedInt(GlobalDefines::KEY_PILOT_XP, 0)); }

int32_t experienceFor(int32_t level) {
  // Level 1 and anything below cost 0; anything above 99 costs the same as 99, which is 2,425,500
  // and fits an int32.
  const int64_t l = std::clamp(level, 1, kMaxLevel);
  return static_cast<int32_t>(250 * l * (l - 1));
}

int32_t levelFor(int32_t xp) {
  // 1,600 experience passes level 2 (500) and level 3 (1,500) but not level 4 (3,000), giving 3.
  // The `kMaxLevel` test is needed to end the loop: past it `experienceFor` stops rising.
  int32_t l = 1;
  while (l < kMaxLevel && experienceFor(l + 1) <= xp) ++l;
  return l;
}

int32_t addExperience(int32_t xp) {
  const int32_t now = level();
  if (xp <= 0) return now;
  // Summed in 64 bits and held at INT32_MAX, so the total can't wrap to a negative.
  const auto total = static_cast<int32_t>(std::min<int64_t>(int64_t{experience()} + xp, INT32_MAX));
  // the experience and the level it reaches are kept together
  engine::SaveStore& store = engine::SaveStore::shared();
  engine::SaveStore::Batch batch(store);
  store.setInt(GlobalDefines::KEY_PILOT_XP, total);
  // A level set above what the experience earns is kept: at level 5 with 600 in all, `levelFor`
  // gives 2 and the level stays 5.
  const int32_t reached = std::max(now, levelFor(total));
  if (reached != now) setLevel(reached);
  // If the commit fails the old level is returned, so the caller sees no rise that wasn't kept.
  return batch.commit() ? reached : now;
}

std::string figure(int64_t n) { return engine::formatNumber(static_cast<double>(n), "n0"); }

}  // namespace shmup::profile
