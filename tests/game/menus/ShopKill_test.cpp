// A purchase is one change of the wallet: a process killed at any moment while it buys leaves
// every purchase whole (its price taken and its goods given) or not made at all.
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/store/SaveStore.h"
#include "game/menus/Shop.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Wallet.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <time.h>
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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      engine::SaveStore& s = engine::SaveStore::openShared(file);
      auto signal = [&] {
        char x = 1;
        if (::write(ready[1], &x, 1) != 1) ::_exit(3);
      };
      int written = 0;
      s.setAfterWrite([&](std::string_view) {
        if (byWrite && ++written == killAfterWrite) {
          signal();
          for (;;) ::pause();
        }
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
      if (!byWrite) signal();
      for (;;) {
        shield.Grant();
        life.Grant();
      }
    }
    ::close(ready[1]);
    char x = 0;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    ::close(ready[0]);
    if (!byWrite) {
      const timespec wait{0, waitMicros * 1000L};
      ::nanosleep(&wait, nullptr);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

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
