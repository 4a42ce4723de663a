// Going back and leaving: the back key (escape, a phone's back) on the menu pages and their
// pop-ups, every page's parent, the pause page's settings over the paused game, the rank's back
// button, and every way out of a paused stage or pop-up giving the time back.
#include "../StageFixture.h"
#include "tests/support/Feed.h"

#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "game/menus/BackKey.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/PopupGallery.h"
#include "game/menus/SceneFlow.h"
#include "game/menus/StageController.h"
#include "game/menus/TitleController.h"
#include "game/play/GlobalDefines.h"
#include "game/stage/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace shmup;

namespace {

using G = GlobalDefines;

using testsupport::Feed;

// The menu flow keeps its state outside the world, as reset() takes no world, so it is cleared on
// both sides of a test and nothing passes from one test to the next. Key input comes from the
// scripted feed that the constructor hands to the input system.
struct Flow : ::testing::Test, stagetest::StageWorld {
  Flow() {
    menuflow::reset();
    auto backend = std::make_unique<Feed>();
    // The pointer is taken before the move: from the next line on the input system owns the feed,
    // and this one only borrows it.
    feed = backend.get();
    world.system<engine::Input>().setBackend(std::move(backend));
  }
  ~Flow() override { menuflow::reset(); }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  const std::string& scene() { return scenes().activeName(); }
  void open(std::string_view name) {
    scenes().loadNow(name);
    frames(2);
  }
  void click(const std::string& path) { get<engine::ui::Button>(path).click(); }
  /// One press of the back key, as a player's escape or a phone's back.
  void back() {
    // Press and release go in separate frames. Without the release the key would stay down, and a
    // second back() straight after, as the pause tests make, would not be a new press.
    feed->next.push_back(engine::InputEvent::keyEvent(engine::Key::Escape, true));
    frames(1);
    feed->next.push_back(engine::InputEvent::keyEvent(engine::Key::Escape, false));
    frames(1);
  }
  // Runs frames only until the scene is active, at most `limit` of them. If it is active already,
  // no frame runs, so a true result does not show that the scene stays; callers run more frames
  // and compare again.
  bool reach(std::string_view name, int limit = 240) {
    for (int i = 0; i < limit && scene() != name; ++i) frames(1);
    return scene() == name;
  }
  float timeScale() { return world.clock().timeScale(); }
  /// The stage played a moment, then paused as its pause button does.
  void pausedStage() {
    open(G::SCENE_STAGE_START);
    click("Canvas/Start/StartButton");
    frames(90);
    get<SceneManager>("Manager").Pause(true);
    frames(2);
  }
  Feed* feed = nullptr;
};

TEST_F(Flow, TheBackKeyClosesTheTopPopUpElseGoesToThePagesParent) {
  // One page and what one press must do to it. With openPopups null, `closed` and `stays` are null
  // too, and only the scene and the time scale are checked.
  struct Case {
    std::string_view page;
    void (*openPopups)(Flow&);  // null: no pop-up open
    const char* closed;         // the pop-up the key closes
    const char* stays;          // a pop-up below it that stays open
    std::string_view after;
  };
  const Case cases[] = {
      {G::SCENE_TITLE, nullptr, nullptr, nullptr, G::SCENE_TITLE},  // the title has no parent
      {G::SCENE_TITLE,
       [](Flow& f) {
         // The settings open first and get 30 frames before the message, so the message lies on
         // top: the one press must close it alone and leave both the settings and the title in
         // place.
         f.get<TitleController>("Title").MenuSettings();
         f.frames(30);
         f.get<TitleController>("Title").MenuMessage();
       },
       "Canvas/Popups/PopupMessage", "Canvas/Popups/PopupSettings", G::SCENE_TITLE},
      {G::SCENE_STAGE, [](Flow& f) { f.get<StageController>("Select").BuyCoin(); },
       "Canvas/Popups/PopupShop", nullptr, G::SCENE_STAGE},
      {G::SCENE_STAGE, nullptr, nullptr, nullptr, G::SCENE_TITLE},
      {G::SCENE_SHOP_COIN, nullptr, nullptr, nullptr, G::SCENE_STAGE},
      {G::SCENE_SETTING, nullptr, nullptr, nullptr, G::SCENE_TITLE},
      {G::SCENE_COMPLETE, nullptr, nullptr, nullptr, G::SCENE_STAGE},
      {G::SCENE_POPUP, [](Flow& f) { f.get<PopupGallery>("Gallery").Open("PopupQuests"); },
       "Canvas/Popups/PopupQuests", nullptr, G::SCENE_POPUP},
      {G::SCENE_COMPONENT, [](Flow& f) { f.click("Canvas/Pause"); }, "Canvas/Popups/PausePopup",
       nullptr, G::SCENE_COMPONENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + (c.closed ? std::string(" with ") + c.closed : ""));
    open(c.page);
    if (c.openPopups) {
      c.openPopups(*this);
      frames(60);
      // Stops here if the pop-up never opened; otherwise the check for its absence after the key
      // would pass on nothing.
      ASSERT_NE(at(c.closed), nullptr);
    }
    back();
    frames(60);
    if (c.closed) {
      EXPECT_EQ(at(c.closed), nullptr);
    }
    if (c.stays) {
      EXPECT_NE(at(c.stays), nullptr);
    }
    // Where `after` is the page itself, reach() returns at once, so the 30 frames and the second
    // comparison are what catch a late departure. With the shop pop-up open the stage page must
    // still be there; without it the press leads to the title and no further.
    EXPECT_TRUE(reach(c.after));
    frames(30);
    EXPECT_EQ(scene(), c.after) << "one press goes one step";
    EXPECT_EQ(timeScale(), 1);
  }
}

TEST_F(Flow, EveryMenuPageButTheTitleHasAParentWhereItsOwnBackButtonLeads) {
  for (std::string_view page : G::kMenuScenes) {
    SCOPED_TRACE(std::string(page));
    const std::string_view parent = back::parentOf(page);
    // The stage is in the menu list but, like the title, has no parent: there the key pauses and
    // resumes instead of leaving.
    if (page == G::SCENE_TITLE || page == G::SCENE_STAGE_START) {
      EXPECT_TRUE(parent.empty());
      continue;
    }
    // An index of 0 or more means the parent is in the build list, so it can be loaded.
    EXPECT_GE(scenes().buildIndexOf(parent), 0);
    open(page);
    int buttons = 0;
    // Looks through the objects by name and component, since the button need not sit at the same
    // path on each page. Pages with no such button pass, as the loop then compares nothing.
    world.forEachObject([&](engine::SceneObject& o) {
      auto* change = o.getComponent<changeScene>();
      if (o.name() != "Back" || !change) return;
      ++buttons;
      EXPECT_EQ(change->sceneName, parent) << o.path();
    });
    // The rank page must really have its button, so here the count is checked as well.
    if (page == G::SCENE_RANK) {
      EXPECT_EQ(buttons, 1);
    }
  }
}

TEST_F(Flow, TheRankKeepsItsBackButtonOnceScoresExist) {
  // The score is stored before the page opens, so the page has one to show when it starts.
  engine::SaveStore::shared().setInt("rank.0.score", 12000);
  engine::SaveStore::shared().setString("rank.0.stage", std::string(G::SCENE_STAGE_START));
  open(G::SCENE_RANK);
  EXPECT_FALSE(find("Canvas/Empty").activeInHierarchy()) << "the scores are shown";
  ASSERT_TRUE(find("Canvas/Back").activeInHierarchy());
  click("Canvas/Back");
  EXPECT_TRUE(reach(G::SCENE_TITLE));
}

TEST_F(Flow, SettingsFromThePauseOpenOverItAndCloseBackToThePausedGame) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "closed by the back key" : "closed by its button");
    open(G::SCENE_PAUSE);
    ASSERT_EQ(timeScale(), 0);
    // The cloud's height stands for the whole game behind the page: if time ran at any moment
    // while the settings were open, it would have moved.
    const float cloud = find("Canvas/Stage/Cloud0").node().localPosition().y;
    click("Canvas/PauseScreen/Panel/Settings");
    // Only two frames pass, so the second click comes while the first pop-up is still opening. It
    // must not add another, hence the child count of 1 below.
    frames(2);
    click("Canvas/PauseScreen/Panel/Settings");  // a second tap while it opens
    frames(60);
    EXPECT_EQ(scene(), G::SCENE_PAUSE);
    ASSERT_NE(at("Canvas/Popups/PopupSettings"), nullptr);
    EXPECT_EQ(find("Canvas/Popups").node().childCount(), 1) << "one settings pop-up";
    EXPECT_EQ(timeScale(), 0);
    if (byKey)
      back();
    else
      click("Canvas/Popups/PopupSettings/Panel/Close");
    frames(60);
    EXPECT_EQ(at("Canvas/Popups/PopupSettings"), nullptr);
    EXPECT_EQ(scene(), G::SCENE_PAUSE);
    EXPECT_EQ(timeScale(), 0) << "still paused";
    EXPECT_TRUE(find("Canvas/PauseScreen").activeSelf());
    EXPECT_FLOAT_EQ(find("Canvas/Stage/Cloud0").node().localPosition().y, cloud)
        << "the game as it was paused";
    back();  // with no pop-up over it, the key keeps the page's pause meaning
    EXPECT_EQ(timeScale(), 1);
    back();
    EXPECT_EQ(timeScale(), 0);
  }
}

TEST_F(Flow, InTheStageTheBackKeyKeepsItsPauseMeaning) {
  pausedStage();
  auto& manager = get<SceneManager>("Manager");
  ASSERT_EQ(manager.currentSceneStatus, SceneStatus::Paused);
  back();
  EXPECT_EQ(manager.currentSceneStatus, SceneStatus::Playing);
  EXPECT_EQ(timeScale(), 1);
  back();
  EXPECT_EQ(manager.currentSceneStatus, SceneStatus::Paused);
  // Time enough for a scene change to show, had the key asked for one.
  frames(30);
  EXPECT_EQ(scene(), G::SCENE_STAGE_START);
}

TEST_F(Flow, APausedStageOrPopUpLeftByEveryRouteLeavesTimeScaleOne) {
  world.system<engine::Application>().setUiKit(true);  // the bar is one of the routes
  // One way out of one pause: `pause` must bring the time scale to 0, `leave` takes the way out,
  // and `arrive` is the scene active afterwards, which may be the same one, as with Resume.
  struct Route {
    const char* how;
    void (*pause)(Flow&);
    void (*leave)(Flow&);
    std::string_view arrive;
  };
  // These lambdas capture nothing, so they convert to the plain function pointers in Route; the
  // fixture reaches them as the argument.
  auto stage = [](Flow& f) { f.pausedStage(); };
  auto pausePage = [](Flow& f) { f.open(G::SCENE_PAUSE); };
  auto showcase = [](Flow& f) {
    f.open(G::SCENE_COMPONENT);
    f.click("Canvas/Pause");
    f.frames(60);
  };
  auto gallery = [](Flow& f) {
    f.open(G::SCENE_POPUP);
    f.click("Canvas/Page/Cards/PausePopup");
    f.frames(60);
  };
  auto bar = [](Flow& f) { f.get<WebDemoController>("Canvas_WebDemo").Go("01_Title"); };
  auto key = [](Flow& f) { f.back(); };
  const Route routes[] = {
      {"stage, navigation bar", stage, bar, G::SCENE_TITLE},
      {"stage, Stages", stage, [](Flow& f) { f.click("Canvas/Pause/Stages"); }, G::SCENE_STAGE},
      {"stage, Reload", stage, [](Flow& f) { f.click("Canvas/Pause/Reload"); },
       G::SCENE_STAGE_START},
      {"stage, Restart", stage, [](Flow& f) { f.click("Canvas/Pause/Restart"); },
       G::SCENE_STAGE_START},
      {"stage, Resume", stage, [](Flow& f) { f.click("Canvas/Pause/Resume"); },
       G::SCENE_STAGE_START},
      {"stage, back key", stage, key, G::SCENE_STAGE_START},
      {"pause page, navigation bar", pausePage, bar, G::SCENE_TITLE},
      {"pause page, Stages", pausePage, [](Flow& f) { f.click("Canvas/PauseScreen/Panel/Quit"); },
       G::SCENE_STAGE},
      {"pause page, back key", pausePage, key, G::SCENE_PAUSE},
      {"showcase pop-up, navigation bar", showcase, bar, G::SCENE_TITLE},
      {"showcase pop-up, Exit", showcase, [](Flow& f) { f.click("Canvas/Popups/PausePopup/Exit"); },
       G::SCENE_TITLE},
      {"showcase pop-up, back key", showcase, key, G::SCENE_COMPONENT},
      {"gallery pop-up, navigation bar", gallery, bar, G::SCENE_TITLE},
      {"gallery pop-up, back key", gallery, key, G::SCENE_POPUP},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.how);
    r.pause(*this);
    // The pause must have taken hold first, or the time scale of 1 at the end would prove nothing.
    ASSERT_EQ(timeScale(), 0);
    r.leave(*this);
    EXPECT_TRUE(reach(r.arrive));
    frames(60);
    EXPECT_EQ(scene(), r.arrive);
    EXPECT_EQ(timeScale(), 1);
    // A scale of 1 alone does not show that the clock moves, so its time is compared across ten
    // frames.
    const double before = world.clock().time();
    frames(10);
    EXPECT_GT(world.clock().time(), before) << "the scene runs, not frozen";
  }
}

}  // namespace
