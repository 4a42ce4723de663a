/// Wallet: what the player owns between runs (coins, gems, lives, shop items), kept in the save
/// store under the wallet keys of GlobalDefines. A new player starts with a small purse; every
/// amount has a ceiling so a gift or a purchase can never wrap it round.
#pragma once

#include "engine/reflect/Type.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shmup {

enum class Currency : int32_t { coins = 0, gems = 1, lives = 2, item = 3 };

inline engine::EnumDesc describeEnum(Currency*) {
  return {{"coins", 0}, {"gems", 1}, {"lives", 2}, {"item", 3}};
}

namespace wallet {

/// The save-store key of a currency (an item's key ends in its name).
std::string key(Currency c, std::string_view item = {});
/// What a player who never bought anything holds.
int32_t startAmount(Currency c);
/// The most the wallet holds of a currency.
int32_t ceiling(Currency c);
/// The amount held now (the start amount while nothing was stored).
int32_t amount(Currency c, std::string_view item = {});
/// Takes `n` away; false, and nothing changed, when fewer than `n` are held.
bool spend(Currency c, int32_t n, std::string_view item = {});
/// Adds `n`; false, and nothing changed, when that would pass the ceiling.
bool add(Currency c, int32_t n, std::string_view item = {});
/// Counts every change, so displays read the store again only when something changed.
uint32_t revision();

/// "coins", "gems", "lives", or the item's name; singular for an amount of one.
std::string unitName(Currency c, int32_t n, std::string_view item = {});
/// An amount with thousands grouped: "6,000".
std::string figure(int32_t n);
/// An amount with its unit, thousands grouped: "6,000 coins", "1 life", "2 Shield".
std::string describe(Currency c, int32_t n, std::string_view item = {});

}  // namespace wallet
}  // namespace shmup
