/// PilotProfile: the pilot's kept values that several menu pages read and change (gold, level,
/// per-entry flags), read so that an absent key is a quiet default rather than a warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shmup::profile {

/// The gold held: the coins of the wallet the shops spend from.
int32_t gold();
/// Adds `amount` (may be negative), never below 0 nor past the wallet's ceiling; the new total.
int32_t addGold(int32_t amount);
/// The pilot's level, 1 when none is stored.
int32_t level();
void setLevel(int32_t level);

/// The pilot's name as signed in (KEY_PILOT_NAME), else "PILOT".
std::string pilotName();

/// The experience earned in play so far.
int32_t experience();
/// The level that `xp` experience reaches: level L takes 250 × L × (L − 1) in all (level 2 at
/// 500, 3 at 1,500, 4 at 3,000, 5 at 5,000, ...), at most kMaxLevel.
inline constexpr int32_t kMaxLevel = 99;
int32_t levelFor(int32_t xp);
/// The experience level `level` takes in all.
int32_t experienceFor(int32_t level);
/// Adds experience earned in play (none when `xp` is not above 0) and raises the level to the
/// one it reaches (never lowers it); the level now.
int32_t addExperience(int32_t xp);

/// An int kept under `key`, or `fallback` when there is none.
int32_t storedInt(std::string_view key, int32_t fallback = 0);
/// A bool kept under `key`, or `fallback` when there is none.
bool storedBool(std::string_view key, bool fallback = false);
/// The key of one entry's flag: `prefix` + `id`.
std::string entryKey(std::string_view prefix, std::string_view id);

/// "12,500": thousands grouped, as every figure on the menu pages.
std::string figure(int64_t n);

}  // namespace shmup::profile
