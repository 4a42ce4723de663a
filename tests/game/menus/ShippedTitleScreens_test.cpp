// The shipped title and stage-select screens as a player meets them: captions that fade with
// the images the screens tween, and the shop pop-up opening on the page its button asks for and
// trading through the same wallet as the shop pages.
#include "../StageFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/StageController.h"
#include "game/play/GlobalDefines.h"
#include "game/play/StageRecords.h"
#include "game/play/Wallet.h"

#include <gtest/gtest.h>

using namespace shmup;

namespace {

struct Shipped : ::testing::Test, stagetest::StageWorld {
  Shipped() {
    engine::SaveStore::openShared(":memory:");
    menuflow::reset();
  }
  ~Shipped() override { menuflow::reset(); }
  void open(const char* scene) {
    world.system<engine::Scenes>().loadNow(scene);
    frames(1);
  }
  float textAlpha(const std::string& path) { return get<engine::ui::Text>(path).color.a; }
  std::string textOf(const std::string& path) { return get<engine::ui::Text>(path).text; }
  void click(const std::string& path) {
    ASSERT_TRUE(world.system<engine::ui::UISystem>().click(find(path))) << path;
  }
};

TEST_F(Shipped, TitleCaptionsAndIconsAppearWithTheirImages) {
  engine::log::Capture log;
  open("01_Title");
  frames(1);
  // hidden with the logo and the top bar's buttons while those are faded out
  EXPECT_FLOAT_EQ(textAlpha("Canvas/Title/Logo/Word"), 0);
  EXPECT_FLOAT_EQ(textAlpha("Canvas/Top/Camera/Icon"), 0);
  frames(static_cast<int>(8 / stagetest::kDt));
  // the logo word keeps its scene alpha once the logo is in, the shade its own lower one
  EXPECT_NEAR(textAlpha("Canvas/Title/Logo/Word"), 1, 1e-4);
  EXPECT_NEAR(textAlpha("Canvas/Title/Logo/Shade"), 0.6f, 1e-3);
  EXPECT_NEAR(textAlpha("Canvas/Top/Camera/Icon"), 1, 1e-4);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Shipped, TheShopOpensOnThePageItsButtonAsksFor) {
  open("03_Stage");
  struct Case {
    void (StageController::*buy)();
    const char* page;
  };
  for (const Case& c :
       {Case{&StageController::BuyCoin, "Coin"}, Case{&StageController::BuyGem, "Gem"},
        Case{&StageController::BuyLife, "Life"}}) {
    (get<StageController>("Select").*c.buy)();
    frames(2);
    engine::SceneObject* shop = nullptr;
    world.forEachObject([&](engine::SceneObject& o) {
      if (o.name() == "PopupShop" && !shop) shop = &o;
    });
    ASSERT_NE(shop, nullptr) << c.page;
    frames(30);
    // the backdrop dims to its template's alpha: the stage select still shows through
    EXPECT_NEAR(get<engine::ui::Image>("Canvas/Popups/PopupShop/BackFade").color.a, 0.7f, 1e-3)
        << c.page;
    for (const char* page : {"Coin", "Gem", "Life"})
      EXPECT_EQ(find(std::string("Canvas/Popups/PopupShop/Panel/Pages/") + page).activeSelf(),
                std::string(page) == c.page)
          << c.page << " asked, " << page << " seen";
    world.destroyNow(*shop);
  }
}

TEST_F(Shipped, TheShopPopupTradesThroughTheWalletTheTopBarShows) {
  engine::log::Capture log;
  open("03_Stage");
  const std::string shop = "Canvas/Popups/PopupShop/";
  const std::string bar = "Canvas/TopBar/";
  click(bar + "Lives/Plus");
  frames(30);
  ASSERT_TRUE(find(shop + "Panel/Pages/Life").activeSelf());
  // a life for 200 coins: spent, counted, and the stage select's bar says so behind the pop-up
  click(shop + "Panel/Pages/Life/Item0/Buy");
  frames(1);
  EXPECT_EQ(wallet::amount(Currency::coins), 12300);
  EXPECT_EQ(wallet::amount(Currency::lives), 6);
  EXPECT_EQ(textOf(bar + "Coins/Value"), "12,300");
  EXPECT_EQ(textOf(bar + "Lives/Value"), "6");
  EXPECT_EQ(textOf(shop + "Panel/Notice"), "+1 life added.");
  // too few coins: nothing changes and the pop-up says why
  engine::SaveStore::shared().setInt(GlobalDefines::KEY_WALLET_COINS, 500);
  click(shop + "Panel/Pages/Life/Item1/Buy");
  frames(1);
  EXPECT_EQ(wallet::amount(Currency::coins), 500);
  EXPECT_EQ(wallet::amount(Currency::lives), 6);
  EXPECT_EQ(textOf(shop + "Panel/Notice"), "Not enough coins: this costs 550, you have 500.");
  EXPECT_EQ(textOf(bar + "Lives/Value"), "6");
  // a coin pack is a gift: it asks first, then the same wallet grows
  click(shop + "Panel/Tab0");
  click(shop + "Panel/Pages/Coin/Item1/Buy");
  frames(30);
  const std::string confirm = shop + "Popup08Confirm/";
  EXPECT_NE(textOf(confirm + "Panel/Message").find("6,000 coins"), std::string::npos);
  EXPECT_EQ(wallet::amount(Currency::coins), 500);
  click(confirm + "Panel/Ok");
  frames(30);
  EXPECT_EQ(at(shop + "Popup08Confirm"), nullptr);
  EXPECT_EQ(wallet::amount(Currency::coins), 6500);
  EXPECT_EQ(textOf(bar + "Coins/Value"), "6,500");
  // the purchases outlive the pop-up and the page
  click(shop + "Panel/Close");
  frames(30);
  EXPECT_EQ(at("Canvas/Popups/PopupShop"), nullptr);
  open("03_Stage");
  frames(1);
  EXPECT_EQ(textOf(bar + "Coins/Value"), "6,500");
  EXPECT_EQ(textOf(bar + "Lives/Value"), "6");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Shipped, TheTitlesCoinFigureFollowsAGiftTakenInItsShopPopup) {
  engine::log::Capture log;
  open("01_Title");
  frames(static_cast<int>(8 / stagetest::kDt));  // the title's own entrance over
  EXPECT_EQ(textOf("Canvas/Top/Coins/Value"), "12,500");
  click("Canvas/Top/Coins/Plus");
  frames(30);
  const std::string shop = "Canvas/Popups/PopupShop/";
  ASSERT_TRUE(find(shop + "Panel/Pages/Coin").activeSelf());
  click(shop + "Panel/Pages/Coin/Item0/Buy");
  frames(30);
  click(shop + "Popup08Confirm/Panel/Ok");
  frames(30);
  EXPECT_EQ(wallet::amount(Currency::coins), 13500);
  EXPECT_EQ(textOf("Canvas/Top/Coins/Value"), "13,500");
  EXPECT_EQ(textOf(shop + "Panel/Notice"), "+1,000 coins added.");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Shipped, AQuestDonePaysItsCoinsOnceAndTheRecordsSayWhatIsDone) {
  engine::log::Capture log;
  auto& store = engine::SaveStore::shared();
  store.setBool(records::key(1, "cleared"), true);  // stage 1 cleared, for a score under 20,000
  store.setInt(records::key(1, "best"), 15000);
  store.setInt(GlobalDefines::KEY_WALLET_COINS, 1000);
  open("01_Title");
  frames(static_cast<int>(8 / stagetest::kDt));
  const std::string board = "Canvas/Popups/PopupQuests/Panel/";
  auto openBoard = [&] {
    click("Canvas/Top/Twitter");
    frames(30);
  };
  openBoard();
  EXPECT_EQ(textOf(board + "Quest0/Claim/L"), "GET");
  EXPECT_EQ(textOf(board + "Quest1/Count"), "15,000 / 20,000   +500 coins");
  EXPECT_EQ(textOf(board + "Quest1/Claim/L"), "GO");
  click(board + "Quest0/Claim");
  click(board + "Quest0/Claim");  // a hasty second tap
  frames(1);
  EXPECT_EQ(wallet::amount(Currency::coins), 1300);
  EXPECT_EQ(textOf(board + "Quest0/Claim/L"), "\u2714");
  EXPECT_EQ(textOf(board + "Note"), "\"Clear stage 1\" was already paid");
  EXPECT_EQ(textOf("Canvas/Top/Coins/Value"), "1,300");
  // an unfinished quest's button makes way for play
  click(board + "Quest1/Claim");
  frames(30);
  EXPECT_EQ(at("Canvas/Popups/PopupQuests"), nullptr);
  // the payment is kept: the board opened again pays nothing more
  openBoard();
  EXPECT_EQ(textOf(board + "Quest0/Claim/L"), "\u2714");
  click(board + "Quest0/Claim");
  frames(1);
  EXPECT_EQ(wallet::amount(Currency::coins), 1300);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

}  // namespace
