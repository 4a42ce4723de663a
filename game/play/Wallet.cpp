// The wallet's amounts read from and written to the save store.
#include "game/play/Wallet.h"

#include "engine/math/Format.h"
#include "engine/store/SaveStore.h"
#include "game/play/GlobalDefines.h"

#include <algorithm>

namespace shmup::wallet {

namespace {
// Keeps the player's currencies and counted items as integers in the save store, one key each.
// spend() and add() both start from amount(), which supplies the starting sum and the limits, and
// then write the new total. Each accepted change also raises revision_, a counter held in memory,
// so code that remembers an earlier value can tell that the wallet may have changed.
uint32_t revision_ = 0;
}

// `item` matters only for Currency::item, where it completes the key; the other currencies ignore
// it.
std::string key(Currency c, std::string_view item) {
  switch (c) {
    case Currency::coins:
      return std::string(GlobalDefines::KEY_WALLET_COINS);
    case Currency::gems:
      return std::string(GlobalDefines::KEY_WALLET_GEMS);
    case Currency::lives:
      return std::string(GlobalDefines::KEY_WALLET_LIVES);
    case Currency::item:
      break;
  }
  return std::string(GlobalDefines::KEY_WALLET_ITEM_PREFIX) + std::string(item);
}

int32_t startAmount(Currency c) {
  switch (c) {
    case Currency::coins:
      return 12500;
    case Currency::gems:
      return 320;
    case Currency::lives:
      return 5;
    case Currency::item:
      break;
  }
  return 0;
}

int32_t ceiling(Currency c) {
  switch (c) {
    case Currency::coins:
      return 999'999'999;
    case Currency::gems:
      return 999'999;
    case Currency::lives:
      return 99;
    case Currency::item:
      break;
  }
  return 99;
}

int32_t amount(Currency c, std::string_view item) {
  engine::SaveStore& store = engine::SaveStore::shared();
  const std::string k = key(c, item);
  // a key never written is a new player's purse; asking for it is no fault
  if (!store.hasKey(k)) return startAmount(c);
  // an edited or damaged save cannot hand out a negative or boundless purse
  return std::clamp(store.getInt(k, startAmount(c)), 0, ceiling(c));
}

// A new player's first spend works from the starting sum: 500 of 12500 coins stores 12000. A
// negative n is refused, as it would add money.
bool spend(Currency c, int32_t n, std::string_view item) {
  const int32_t have = amount(c, item);
  if (n < 0 || have < n) return false;
  // Raised before the write, so it moves even when setInt returns false.
  ++revision_;
  return engine::SaveStore::shared().setInt(key(c, item), have - n);
}

bool add(Currency c, int32_t n, std::string_view item) {
  const int32_t have = amount(c, item);
  // Compares with the room left instead of summing first, which could overflow. With 95 lives the
  // room is 4, so adding 5 is refused whole, not cut down to 99.
  if (n < 0 || n > ceiling(c) - have) return false;
  ++revision_;
  return engine::SaveStore::shared().setInt(key(c, item), have + n);
}

uint32_t revision() { return revision_; }

std::string unitName(Currency c, int32_t n, std::string_view item) {
  switch (c) {
    case Currency::coins:
      return n == 1 ? "coin" : "coins";
    case Currency::gems:
      return n == 1 ? "gem" : "gems";
    case Currency::lives:
      return n == 1 ? "life" : "lives";
    case Currency::item:
      break;
  }
  // An item's name is returned as given, with no plural form.
  return std::string(item);
}

std::string figure(int32_t n) {
  return engine::formatComposite("{0:n0}", {static_cast<double>(n)});
}

std::string describe(Currency c, int32_t n, std::string_view item) {
  return figure(n) + " " + unitName(c, n, item);
}

}  // namespace shmup::wallet
