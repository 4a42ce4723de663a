// The shop, gallery and button pages as a player meets them: trades that take their price or
// are refused with a reason, gifts granted only once confirmed, a wallet that outlives the run,
// every pop-up of the gallery opening and closing, and the navigation bar clear of the screens.
#include "../StageFixture.h"

#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/menus/BadgeCount.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/PageEntrance.h"
#include "game/menus/PopupGallery.h"
#include "game/menus/Shop.h"
#include "game/play/Calendar.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Wallet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

using namespace shmup;

namespace {

// Drives the menu pages by loading a scene, clicking objects by path, stepping frames and reading
// back texts, positions, the wallet and the log. The fixture supplies the world and the helpers.
// Money lives in the shared SaveStore, which setWallet() writes directly and the wallet functions
// read. Tests that need a given purse or day set it before they open the page, and let frames pass
// after a click before they look at pop-ups or labels. Menu flow state and the calendar's fixed
// day outlive a fixture, so the destructor puts both back.
struct ShopPages : ::testing::Test, stagetest::StageWorld {
  ShopPages() { menuflow::reset(); }
  ~ShopPages() override {
    menuflow::reset();
    calendar::setToday(std::nullopt);
  }
  // loadNow() switches the scene at once; the two frames then let the new page's objects run
  // before a test reads or clicks them.
  void open(const char* scene) {
    world.system<engine::Scenes>().loadNow(scene);
    frames(2);
  }
  // The click must report a hit as well as find its object. ASSERT_TRUE returns only from this
  // helper, so after a miss the calling test is marked failed but still runs on.
  void click(const std::string& path) {
    ASSERT_TRUE(world.system<engine::ui::UISystem>().click(find(path))) << path;
  }
  std::string textOf(const std::string& path) { return get<engine::ui::Text>(path).text; }
  /// The first object called `name` below `root`, or nullptr.
  static engine::SceneObject* below(engine::SceneObject& root, const std::string& name) {
    // Depth first: a child's own name is compared before its subtree, and the subtree is finished
    // before the next sibling. The root's own name is not compared.
    for (engine::Node* c : root.node().children()) {
      if (c->object().name() == name) return &c->object();
      if (engine::SceneObject* o = below(c->object(), name)) return o;
    }
    return nullptr;
  }
  // Writes the keys straight into the store, past the checks of wallet::spend(), so a case can
  // begin at an edge such as 98 lives. Callers do this before open(), so the page starts from
  // these figures.
  void setWallet(int coins, int gems, int lives) {
    auto& store = engine::SaveStore::shared();
    store.setInt(GlobalDefines::KEY_WALLET_COINS, coins);
    store.setInt(GlobalDefines::KEY_WALLET_GEMS, gems);
    store.setInt(GlobalDefines::KEY_WALLET_LIVES, lives);
  }
  // Both prefixes end in a slash so that a child's name can follow directly. They are plain char
  // pointers, so one side of a + must be a std::string, hence the wrapping at each use.
  static constexpr const char* kOffers = "Canvas/Page/Offers/";
  static constexpr const char* kTop = "Canvas/Title/";
};

// Each row loads its page afresh with its own purse, buys once, and compares wallet, notice and
// top bar. A refusal comes before the question: Offer2 costs 550 of 5,000 coins, more than a
// tenth, yet 98 + 3 lives would pass 99, so that row expects no pop-up.
TEST_F(ShopPages, TradesTakeTheirPriceOrAreRefusedSayingWhy) {
  struct Case {
    const char* scene;
    const char* offer;
    int coins, gems, lives;              // before
    bool asks;                           // a confirmation comes first (then confirmed)
    int wantCoins, wantGems, wantLives;  // after
    const char* notice;
  };
  // A coin price asks when it is above a tenth of the purse. With 12,500 coins the limit is 1,250
  // and a price of 200 goes straight through; with 200 coins the limit is 20 and the same price
  // asks. The gem offer costs 2,000, exactly a tenth of 20,000 but just over a tenth of 19,999.
  const Case cases[] = {
      {"10_ShopLife", "Offer1", 150, 0, 5, false, 150, 0, 5,
       "Not enough coins: this costs 200, you have 150."},
      {"10_ShopLife", "Offer1", 200, 0, 5, true, 0, 0, 6, "+1 life added."},
      {"10_ShopLife", "Offer1", 12500, 0, 5, false, 12300, 0, 6, "+1 life added."},
      {"10_ShopLife", "Offer3", 0, 9, 5, false, 0, 9, 5,
       "Not enough gems: this costs 10, you have 9."},
      {"10_ShopLife", "Offer2", 5000, 0, 98, false, 5000, 0, 98, "You can hold at most 99 lives."},
      // a tenth of the coins goes at once, a coin more than a tenth asks
      {"09_ShopGem", "Offer3", 20000, 320, 5, false, 18000, 330, 5, "+10 gems added."},
      {"09_ShopGem", "Offer3", 19999, 320, 5, true, 17999, 330, 5, "+10 gems added."},
      // gems always ask
      {"08_ShopCoin", "Offer3", 0, 25, 5, true, 2500, 5, 5, "+2,500 coins added."},
  };
  const std::string popup = "Canvas/Popups/Popup08Confirm";
  for (const Case& c : cases) {
    // The starting coins belong in the trace because several rows share both scene and offer.
    SCOPED_TRACE(std::string(c.scene) + " " + c.offer + " " + std::to_string(c.coins));
    setWallet(c.coins, c.gems, c.lives);
    open(c.scene);
    click(std::string(kOffers) + c.offer + "/Buy");
    frames(1);
    // An ASSERT, because the branch below clicks inside the pop-up and would have nothing to click
    // if it had not opened.
    ASSERT_EQ(at(popup) != nullptr, c.asks);
    if (c.asks) {
      frames(30);
      EXPECT_EQ(wallet::amount(Currency::coins), c.coins) << "nothing is spent before the answer";
      EXPECT_EQ(wallet::amount(Currency::gems), c.gems);
      // A backward search from position 0 can match only at the very start, so a result of 0 means
      // the message begins with "Spend ", whatever price and goods follow.
      EXPECT_EQ(textOf(popup + "/Panel/Message").rfind("Spend ", 0), 0u);
      click(popup + "/Panel/Ok");
      frames(30);
    }
    EXPECT_EQ(wallet::amount(Currency::coins), c.wantCoins);
    EXPECT_EQ(wallet::amount(Currency::gems), c.wantGems);
    EXPECT_EQ(wallet::amount(Currency::lives), c.wantLives);
    EXPECT_EQ(textOf("Canvas/Page/Notice"), c.notice);
    // the top bar shows what the wallet holds now
    EXPECT_EQ(textOf(std::string(kTop) + "Coins/Value"), wallet::figure(c.wantCoins));
    EXPECT_EQ(textOf(std::string(kTop) + "Gems/Value"), wallet::figure(c.wantGems));
    EXPECT_EQ(textOf(std::string(kTop) + "Lives/Value"), wallet::figure(c.wantLives));
  }
}

// Checks the whole question word for word, where the table of trades looks only at its beginning.
// Both sides of the trade are read afterwards, so neither the 18 gems nor the 10 lives may have
// moved.
TEST_F(ShopPages, ASpendAskedAboutAndCancelledSpendsNothing) {
  setWallet(0, 100, 5);
  open("10_ShopLife");
  const std::string popup = "Canvas/Popups/Popup08Confirm";
  click(std::string(kOffers) + "Offer4/Buy");  // 10 lives for 18 gems
  frames(30);
  EXPECT_EQ(textOf(popup + "/Panel/Message"), "Spend 18 gems on 10 lives?");
  click(popup + "/Panel/Cancel");
  frames(30);
  // A null result means the pop-up has left the tree; one that was merely hidden would still be
  // found by its path.
  EXPECT_EQ(at(popup), nullptr);
  EXPECT_EQ(wallet::amount(Currency::gems), 100);
  EXPECT_EQ(wallet::amount(Currency::lives), 5);
}

TEST_F(ShopPages, AGiftPackIsClaimedOnceADayAndItsCardsSayWhenItComesBack) {
  // Fixing the day keeps the test independent of the real date, and moving to 20001 later stands
  // for the next morning without any waiting.
  calendar::setToday(20000);
  const std::string popup = "Canvas/Popups/Popup08Confirm";
  const std::string card = std::string(kOffers) + "Offer2";  // 6,000 coins
  // Presses the card's button and answers the confirmation if one came up. Thirty frames follow
  // each press, so the pop-up has time to open and later to go.
  auto claim = [&] {
    click(card + "/Buy");
    frames(30);
    if (at(popup)) {
      click(popup + "/Panel/Ok");
      frames(30);
    }
  };
  open("08_ShopCoin");
  EXPECT_EQ(textOf(card + "/Buy/L"), "FREE");
  claim();
  // No purse was set, so the wallet opens with its starting 12,500 coins, and 12,500 + 6,000 =
  // 18,500.
  EXPECT_EQ(wallet::amount(Currency::coins), 18500);
  EXPECT_EQ(textOf(card + "/Buy/L"), "TOMORROW");
  EXPECT_EQ(textOf(std::string(kOffers) + "Offer1/Buy/L"), "FREE") << "each pack has its day";
  // again the same day, and on another visit: refused at once, without asking
  open("08_ShopCoin");
  EXPECT_EQ(textOf(card + "/Buy/L"), "TOMORROW");
  click(card + "/Buy");
  frames(1);
  // The absent pop-up shows that the claim is checked when the button is pressed, before the
  // question and not only at its answer.
  EXPECT_EQ(at(popup), nullptr);
  EXPECT_EQ(textOf("Canvas/Page/Notice"), "Claimed today: this gift comes back tomorrow.");
  EXPECT_EQ(wallet::amount(Currency::coins), 18500);
  // two confirmations opened before either answer grant the gift once
  calendar::setToday(20001);
  // The page is loaded again after the day has changed, so the card's label is read from a fresh
  // start on day 20001.
  open("08_ShopCoin");
  EXPECT_EQ(textOf(card + "/Buy/L"), "FREE");
  // Calls the component directly, twice with no frame between, so that both confirmations are
  // requested while the gift is still unclaimed.
  get<ShopOffer>(card).Buy();
  get<ShopOffer>(card).Buy();
  frames(30);
  // Goes through the children because a path would name only one of the two pop-ups. Both are
  // confirmed with no frame between them, so the second answer itself has to notice that the gift
  // has just been claimed.
  for (engine::Node* n : find("Canvas/Popups").node().children())
    if (auto* confirm = n->object().getComponent<ShopConfirm>()) confirm->Confirm();
  frames(30);
  // One grant gives 18,500 + 6,000 = 24,500; a second one would have made it 30,500.
  EXPECT_EQ(wallet::amount(Currency::coins), 24500);
}

// Follows the wallet across a change of scene. The price of 550 is below a tenth of the starting
// 12,500 coins, so no question comes up, and stage select must then show 12,500 - 550 = 11,950
// coins and 5 + 3 = 8 lives, with the gems untouched.
TEST_F(ShopPages, StageSelectShowsWhatTheShopsLeftInTheWallet) {
  open("10_ShopLife");
  click(std::string(kOffers) + "Offer2/Buy");  // 3 lives for 550 coins
  frames(1);
  open("03_Stage");
  frames(1);
  EXPECT_EQ(textOf("Canvas/TopBar/Coins/Value"), "11,950");
  EXPECT_EQ(textOf("Canvas/TopBar/Lives/Value"), "8");
  EXPECT_EQ(textOf("Canvas/TopBar/Gems/Value"), "320");
}

TEST_F(ShopPages, EveryPageHasItsWayBackAndTheShopsReachEachOther) {
  // Captures from before the first load, so an error or warning from any page in the table, while
  // loading or while leaving, fails the checks at the end.
  engine::log::Capture log;
  struct Case {
    const char* scene;
    const char* button;
    const char* leadsTo;
  };
  const Case cases[] = {
      {"08_ShopCoin", "Canvas/Title/Back", "03_Stage"},
      {"11_ShopItem", "Canvas/Title/Back", "03_Stage"},
      {"10_ShopLife", "Canvas/Title/Coins/Plus", "08_ShopCoin"},
      {"08_ShopCoin", "Canvas/Title/Gems/Plus", "09_ShopGem"},
      {"09_ShopGem", "Canvas/Title/Lives/Plus", "10_ShopLife"},
      {"15_Icons", "Canvas/Title/Back", "01_Title"},
      {"17_FunctionButton", "Canvas/Title/Back", "01_Title"},
      {"20_Popup", "Canvas/Title/Back", "01_Title"},
      {"18_ActionText", "Canvas/Back", "01_Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.button);
    open(c.scene);
    click(c.button);
    // The click only has to request the change of scene; these frames give it time to happen
    // before the active name is read.
    frames(3);
    EXPECT_EQ(world.system<engine::Scenes>().activeName(), c.leadsTo);
  }
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

// Takes the same gift twice in one visit, cancelled and then confirmed. The second half can
// succeed only if cancelling does not use up the day's claim.
TEST_F(ShopPages, AGiftAsksFirstAndGrantsOnlyOnceConfirmed) {
  engine::log::Capture log;
  open("08_ShopCoin");
  const std::string popup = "Canvas/Popups/Popup08Confirm";
  // cancelled: nothing granted, the pop-up goes
  click(std::string(kOffers) + "Offer2/Buy");
  frames(30);
  // Only the amount is searched for, so the rest of the question may be reworded without breaking
  // this test.
  EXPECT_NE(textOf(popup + "/Panel/Message").find("6,000 coins"), std::string::npos);
  EXPECT_EQ(wallet::amount(Currency::coins), 12500);
  click(popup + "/Panel/Cancel");
  frames(30);
  EXPECT_EQ(at(popup), nullptr);
  EXPECT_EQ(wallet::amount(Currency::coins), 12500);
  // confirmed, with a hasty second press: granted once
  click(std::string(kOffers) + "Offer2/Buy");
  frames(30);
  // No frame passes between the two presses, and click() demands that both of them hit. The button
  // is therefore still there for the second, and it is the confirmation that must ignore it.
  click(popup + "/Panel/Ok");
  click(popup + "/Panel/Ok");
  frames(30);
  EXPECT_EQ(at(popup), nullptr);
  EXPECT_EQ(wallet::amount(Currency::coins), 18500);
  EXPECT_EQ(textOf(std::string(kTop) + "Coins/Value"), "18,500");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(ShopPages, BoughtItemsAreCountedOnTheirCard) {
  // An item costs 1,500 and a tenth of 50,000 is 5,000, so both purchases go through without a
  // pop-up and the two clicks can follow each other directly. They leave 47,000 coins.
  setWallet(50000, 320, 5);  // a purse for which an item costs less than a tenth
  open("11_ShopItem");
  click(std::string(kOffers) + "Offer1/Buy");
  click(std::string(kOffers) + "Offer1/Buy");
  frames(1);
  // Items are counted by name, so Offer2's card must stay at 0 while the Shield goes up to 2.
  EXPECT_EQ(wallet::amount(Currency::item, "Shield"), 2);
  EXPECT_EQ(wallet::amount(Currency::coins), 50000 - 2 * 1500);
  EXPECT_EQ(textOf(std::string(kOffers) + "Offer1/Owned"), "Owned: 2");
  EXPECT_EQ(textOf(std::string(kOffers) + "Offer2/Owned"), "Owned: 0");
}

// Uses a real file in place of a store in memory, since only a file can show what a later run
// would find. The purchase is 1 life for 200 coins out of the starting 5 lives and 12,500 coins.
TEST_F(ShopPages, TheWalletOutlivesTheRunAndADamagedOneCannotGoNegative) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("shop-pages-" + std::to_string(::getpid()) + ".db"))
                               .string();
  // A file left by an earlier process that had the same id would bring its own wallet and spoil
  // the figures below.
  std::filesystem::remove(file);
  engine::SaveStore::openShared(file);
  open("10_ShopLife");
  click(std::string(kOffers) + "Offer1/Buy");
  frames(1);
  // a later run opens the same file
  engine::SaveStore::openShared(":memory:");
  // Opening the memory store first replaces the shared one, so this call has to read the figures
  // back from the file instead of finding the old store still open.
  engine::SaveStore::openShared(file);
  EXPECT_EQ(wallet::amount(Currency::lives), 6);
  EXPECT_EQ(wallet::amount(Currency::coins), 12300);
  // edited by hand: a negative purse buys nothing
  engine::SaveStore::shared().setInt(GlobalDefines::KEY_WALLET_COINS, -50);
  // The stored -50 is read as 0, so a price of 1 is refused. Without that lower limit a negative
  // amount would reach the top bar and the price checks.
  EXPECT_EQ(wallet::amount(Currency::coins), 0);
  EXPECT_FALSE(wallet::spend(Currency::coins, 1));
  // The shared store leaves the file before it is deleted, which also keeps later tests from
  // writing to it.
  engine::SaveStore::openShared(":memory:");
  std::filesystem::remove(file);
}

// Fills in a ShopOffer by hand, with no scene or world behind it, so contentError() has to judge
// from the fields alone.
TEST_F(ShopPages, OffersThatCannotWorkAreContentErrors) {
  struct Case {
    Currency grants;
    const char* item;
    int amount;
    Currency priceIn;
    int price;
    bool gift;
    const char* says;  // empty: fine
  };
  // The two good rows come first. The second grants coins and has coins as its price currency,
  // which the last row is refused for, but passes because it is a gift with price 0. A grant of
  // 100 lives can never fit under the limit of 99, whatever the player holds.
  const Case cases[] = {
      {Currency::lives, "", 1, Currency::coins, 200, false, ""},
      {Currency::coins, "", 1000, Currency::coins, 0, true, ""},
      {Currency::lives, "", 0, Currency::coins, 200, false, "amount must be above 0"},
      {Currency::lives, "", 100, Currency::coins, 200, false, "more than the wallet holds"},
      {Currency::gems, "", 5, Currency::coins, -1, false, "price must not be negative"},
      {Currency::item, "", 1, Currency::coins, 100, false, "needs the item's name"},
      {Currency::coins, "", 5, Currency::coins, 100, false, "one currency for another"},
  };
  for (const Case& c : cases) {
    ShopOffer o;
    o.grants = c.grants;
    o.item = c.item;
    o.amount = c.amount;
    o.priceIn = c.priceIn;
    o.price = c.price;
    o.gift = c.gift;
    const std::string err = o.contentError();
    // Tests for an empty string by its first character. The good rows need an exactly empty error,
    // while the others need only the telling part of the message.
    if (*c.says == 0)
      EXPECT_EQ(err, "") << c.amount;
    else
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST_F(ShopPages, EveryPopupOfTheGalleryOpensAndClosesAgain) {
  engine::log::Capture log;
  open("20_Popup");
  frames(60);
  struct Case {
    const char* card;   // the gallery's card, named for the template it opens
    const char* close;  // the pop-up's button that closes it; empty: it closes by itself
  };
  const Case cases[] = {
      {"PopupMessage", "Close"},        {"PopupShop", "Close"},
      {"PopupQuests", "Close"},         {"PopupSettings", "Ok"},
      {"PopupLogin", "Close"},          {"PopupStageFirst", "Close"},
      {"PopupStageReplay", "Close"},    {"PopupStageComplete", "Close"},
      {"5_Panel_06_Complete", "Close"}, {"5_Panel_07_Levelup", ""},
      {"PausePopup", "Resume"},
  };
  // This reference is kept through the whole loop, which holds only while the gallery stays
  // loaded; the check of the active scene after the loop confirms that it did.
  engine::SceneObject& holder = find("Canvas/Popups");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    click(std::string("Canvas/Page/Cards/") + c.card);
    frames(90);
    // The pop-up is looked up by the card's name, so card and template must be called the same.
    engine::SceneObject* popup = below(holder, c.card);
    ASSERT_NE(popup, nullptr);
    // An empty name skips the click, and the pop-up then has to go away within the wait below.
    if (*c.close) {
      engine::SceneObject* button = below(*popup, c.close);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(world.system<engine::ui::UISystem>().click(*button));
    }
    // The count of steps that make up eight seconds, the same wait for pop-ups closed by a button
    // and for the one that closes by itself.
    frames(static_cast<int>(8 / stagetest::kDt));
    // The holder has to be empty again before the next card, or a leftover pop-up could be taken
    // for the new one. The clock must also be back at normal speed, so that no pop-up leaves the
    // game paused or slowed.
    EXPECT_TRUE(holder.node().children().empty());
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 1);
  }
  EXPECT_EQ(world.system<engine::Scenes>().activeName(), "20_Popup");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  // Counted before the unknown name is tried, because that attempt writes to the same log.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
  // a name that is no template opens nothing and says which
  get<PopupGallery>("Gallery").Open("PopupNowhere");
  frames(1);
  EXPECT_TRUE(holder.node().children().empty());
  EXPECT_TRUE(log.contains("PopupNowhere"));
}

// The counterpart to closing: the Start button must leave the page altogether. The button is
// searched for below the holder, so its exact place inside the pop-up does not matter.
TEST_F(ShopPages, TheStagePopupsStartButtonLeavesTheGalleryForTheResult) {
  engine::log::Capture log;
  open("20_Popup");
  frames(60);
  click("Canvas/Page/Cards/PopupStageFirst");
  frames(60);
  engine::SceneObject* start = below(find("Canvas/Popups"), "Start");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(world.system<engine::ui::UISystem>().click(*start));
  frames(120);
  EXPECT_EQ(world.system<engine::Scenes>().activeName(), GlobalDefines::SCENE_COMPLETE);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(ShopPages, ABadgeShowsItsCountAndHidesAtZero) {
  open("17_FunctionButton");
  const std::string live = "Canvas/Page/Rows/Badge/Cell0/Normal";
  EXPECT_TRUE(find(live + "/Badge").activeSelf());
  EXPECT_EQ(textOf(live + "/Badge/N"), "3");
  // A click on the button itself clears the badge, which starts at 3.
  click(live);
  frames(1);
  EXPECT_FALSE(find(live + "/Badge").activeSelf());

  BadgeCount& b = get<BadgeCount>(live);
  struct Case {
    int start, add;
    int count;
    const char* shown;
    bool visible;
  };
  // Count and label have separate limits: 3 + 120 is kept as 123 but shown as "99+", while 99
  // itself is still written out. 2 - 5 stops at 0 and hides the badge, and INT_MAX + 1 stays at
  // INT_MAX instead of overflowing.
  for (const Case& c : {Case{3, 120, 123, "99+", true}, Case{2, -5, 0, "0", false},
                        Case{INT_MAX, 1, INT_MAX, "99+", true}, Case{0, 99, 99, "99", true}}) {
    // Sets the field without going through Add(), so each row starts from its own number and not
    // from the row before.
    b.count = c.start;
    b.Add(c.add);
    EXPECT_EQ(b.count, c.count) << c.start << " + " << c.add;
    EXPECT_EQ(textOf(live + "/Badge/N"), c.shown) << c.start << " + " << c.add;
    EXPECT_EQ(find(live + "/Badge").activeSelf(), c.visible) << c.start << " + " << c.add;
  }
}

TEST_F(ShopPages, TheLiveSwitchSlidesItsKnobWithItsState) {
  open("17_FunctionButton");
  const std::string live = "Canvas/Page/Rows/Toggle/Cell0/Normal";
  engine::Node& knob = find(live + "/Knob").node();
  // A lambda, so that the track's image is asked anew at each check; the lit track stands for the
  // switch being on.
  auto lit = [&] { return get<engine::ui::Image>(live + "/OnTrack").enabled(); };
  EXPECT_FALSE(lit());
  EXPECT_FLOAT_EQ(knob.localPosition().x, -27);
  click(live);
  // Three frames are too few for the slide to end, so the second click meets a moving knob. On and
  // off again must bring it back to -27 exactly, with no drift from the interrupted slide.
  frames(3);  // a second click mid-slide turns the knob round
  click(live);
  frames(30);
  EXPECT_FALSE(lit());
  EXPECT_FLOAT_EQ(knob.localPosition().x, -27);
  click(live);
  frames(30);
  EXPECT_TRUE(lit());
  EXPECT_FLOAT_EQ(knob.localPosition().x, 27);
}

TEST_F(ShopPages, APageComesInWholeAndItsTitleBarEndsInItsPlace) {
  for (const char* scene : {"08_ShopCoin", "15_Icons", "17_FunctionButton"}) {
    SCOPED_TRACE(scene);
    // Loads the scene without open(), because the entrance has to be looked at after one frame and
    // open() runs two.
    world.system<engine::Scenes>().loadNow(scene);
    frames(1);
    const PageEntrance& intro = get<PageEntrance>("Intro");
    ASSERT_FALSE(intro.openIn.empty());
    // The last part in the list must still be squeezed flat here; otherwise the page would flash
    // up whole before its entrance.
    EXPECT_LT(intro.openIn.back()->node().localScale().y, 0.01f);
    frames(90);
    for (const auto& part : intro.openIn)
      EXPECT_FLOAT_EQ(part->node().localScale().y, 1) << part->name();
    EXPECT_NEAR(get<engine::ui::RectNode>("Canvas/Title").anchoredPosition().y, -148, 0.01f);
  }
}

TEST_F(ShopPages, TheNavigationBarStaysClearOfEveryScreensButtonsAndTexts) {
  // Has to be set before the scenes are loaded, so that each page comes up with the bar above it.
  world.system<engine::Application>().setUiKit(true);  // the bar is the UI kit's
  const char* scenes[] = {"01_Title",          "03_Stage",    "05_Complete", "08_ShopCoin",
                          "09_ShopGem",        "10_ShopLife", "11_ShopItem", "15_Icons",
                          "17_FunctionButton", "20_Popup"};
  const engine::vec2 shapes[] = {{720, 1280}, {1280, 720}, {1080, 1920}, {2400, 1080}, {600, 1400}};
  for (const char* scene : scenes) {
    for (engine::vec2 shape : shapes) {
      SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(shape.x)) + "x" +
                   std::to_string(int(shape.y)));
      // Input and UI each keep a screen size of their own, so both are told, and before the scene
      // is opened and laid out.
      world.system<engine::Input>().setScreenSize(int(shape.x), int(shape.y));
      world.system<engine::ui::UISystem>().setScreenSize(shape);
      open(scene);
      frames(static_cast<int>(8 / stagetest::kDt));
      engine::SceneObject* strip = at("Canvas_WebDemo/Strip");
      ASSERT_NE(strip, nullptr);
      const engine::ui::Rect bar = strip->getComponent<engine::ui::RectNode>()->screenRect();
      // Screen y grows upwards, so a bar whose upper edge is at the screen's height sits along the
      // top. The minimum height keeps a collapsed strip from passing.
      EXPECT_NEAR(bar.max.y, shape.y, 1);
      EXPECT_GT(bar.height(), 20);
      int checked = 0;
      // Visits all active objects and picks out those that a player sees or presses: buttons, and
      // texts that are neither empty nor nearly transparent. The upper edge of each must not reach
      // into the bar.
      world.forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        // the screen's own canvas only, not the bar
        for (engine::Node* n = &o.node(); n; n = n->parent())
          if (n->object().name() == "Canvas_WebDemo") return;
        auto* r = o.getComponent<engine::ui::RectNode>();
        auto* t = o.getComponent<engine::ui::Text>();
        bool shows =
            (t && !t->text.empty() && t->color.a > 0.05f) || o.getComponent<engine::ui::Button>();
        if (!r || !shows) return;
        engine::ui::Rect rect = r->screenRect();
        if (rect.width() < 1 || rect.height() < 1) return;
        // Objects wholly off to the left, the right or below are left out. Those beyond the upper
        // edge are not, because that is where they would run into the bar.
        if (rect.min.x >= shape.x || rect.max.x <= 0 || rect.max.y <= 0) return;
        ++checked;
        float top = rect.max.y;
        // For example, a box 100 units high and 150 pixels on screen has a scale of 1.5. Two lines
        // of size 20 then take 2 * 20 * 1.2 * 1.5 = 72 pixels, so a middle-aligned text ends 36
        // pixels above the centre, not 75. Buttons keep their whole box, since all of it can be
        // pressed.
        if (t && !o.getComponent<engine::ui::Button>()) {
          // a text in a tall box shows only its lines, placed by its alignment
          const float scale = rect.height() / std::max(r->size().y, 1.f);
          const float lines =
              1 + static_cast<float>(std::count(t->text.begin(), t->text.end(), '\n'));
          const float h = std::min(rect.height(), lines * t->fontSize * 1.2f * scale);
          const int row = static_cast<int>(t->alignment) / 3;  // 0 upper, 1 middle, 2 lower
          top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + h / 2 : rect.min.y + h;
        }
        EXPECT_LE(top, bar.min.y + 1) << o.name();
      });
      // Guards against an empty pass: if a page failed to show its objects, the comparison above
      // would never run.
      EXPECT_GT(checked, 3);
    }
  }
}

}  // namespace
