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

/// An int kept under `key`, or `fallback` when there is none.
int32_t storedInt(std::string_view key, int32_t fallback = 0);
/// A bool kept under `key`, or `fallback` when there is none.
bool storedBool(std::string_view key, bool fallback = false);
/// The key of one entry's flag: `prefix` + `id`.
std::string entryKey(std::string_view prefix, std::string_view id);

/// "12,500": thousands grouped, as every figure on the menu pages.
std::string figure(int64_t n);

}  // namespace shmup::profile
