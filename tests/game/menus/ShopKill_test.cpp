// A purchase is one change of the wallet: a process killed at any moment while it buys leaves
// every purchase whole (its price taken and its goods given) or not made at all.
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/store/SaveStore.h"
#include "game/menus/Shop.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Wallet.h"

#include "tests/support/KilledChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace shmup;
namespace fs = std::filesystem;

namespace {

// A child buys Shields for coins and lives for gems, turn about, until it is killed: either
// after a chosen write (often the one between a price and its goods), or after a chosen wait
// (anywhere, the store's own commit included).
TEST(ShopKill, PurchasesKilledAtRandomMomentsLoseNothing) {
  const fs::path dir = fs::temp_directory_path() / ("shop_kill_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "save.db").string();
  constexpr int kShieldPrice = 300, kLifePrice = 10;
  engine::Random pick(26);
  int cutBetween = 0;  // runs whose kill fell after a price was taken and before its goods
  for (int run = 0; run < 50; ++run) {
    const bool byWrite = run % 2 == 0;
    const int killAfterWrite = pick.range(1, 40);
    const int waitMicros = pick.range(0, 30000);
    SCOPED_TRACE(byWrite ? "killed after write " + std::to_string(killAfterWrite)
                         : "killed after " + std::to_string(waitMicros) + " us");
    fs::remove(file);
    fs::remove(file + "-journal");
    // the child's purchases, for ever; `ready` says when the count to its kill may start
    auto buy = [&](auto&& ready, bool atWrite) {
      engine::SaveStore& s = engine::SaveStore::openShared(file);
      int written = 0;
      s.setAfterWrite([&](std::string_view) {
        if (atWrite && ++written == killAfterWrite) ready();
      });
      ShopOffer shield;
      shield.grants = Currency::item;
      shield.item = GlobalDefines::ITEM_SHIELD;
      shield.priceIn = Currency::coins;
      shield.price = kShieldPrice;
      ShopOffer life;
      life.grants = Currency::lives;
      life.priceIn = Currency::gems;
      life.price = kLifePrice;
      if (!atWrite) ready();
      for (;;) {
        shield.Grant();
        life.Grant();
      }
    };
    if (byWrite)
      ASSERT_NO_FATAL_FAILURE(
          testsupport::killedWhere([&](auto& killHere) { buy(killHere, true); }));
    else
      ASSERT_NO_FATAL_FAILURE(
          testsupport::killedAfter([&](auto& started) { buy(started, false); }, waitMicros));

    engine::log::Capture quiet;
    engine::SaveStore::openShared(file);
    const int shields = wallet::amount(Currency::item, GlobalDefines::ITEM_SHIELD);
    const int lives = wallet::amount(Currency::lives);
    const int coinsSpent = wallet::startAmount(Currency::coins) - wallet::amount(Currency::coins);
    const int gemsSpent = wallet::startAmount(Currency::gems) - wallet::amount(Currency::gems);
    const int livesBought = lives - wallet::startAmount(Currency::lives);
    EXPECT_EQ(coinsSpent, kShieldPrice * shields);
    EXPECT_EQ(gemsSpent, kLifePrice * livesBought);
    if (coinsSpent != kShieldPrice * shields || gemsSpent != kLifePrice * livesBought) ++cutBetween;
    engine::SaveStore::openShared(":memory:");
  }
  EXPECT_EQ(cutBetween, 0) << "of 50 runs";
  fs::remove_all(dir);
}

}  // namespace
