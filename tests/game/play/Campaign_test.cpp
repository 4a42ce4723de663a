// The loop a player lives in: stage select -> stage 1 -> win -> the result with the run's
// figures -> coins in the wallet and the record kept in one batch -> stage 2 unlocked; a run
// killed while it is kept leaves all of it or none; runs that are not the player's write nothing.
#include "../StageFixture.h"
#include "tests/support/KilledChild.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuPopup.h"
#include "game/menus/StageBoard.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"
#include "game/play/StageRecords.h"
#include "game/play/StageTable.h"
#include "game/play/Wallet.h"
#include "game/stage/SceneManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace shmup;
namespace fs = std::filesystem;

namespace {

// Plays the campaign through real scenes, from choosing a stage to the kept result, and then tests
// the save file itself. The fixture's tests step a world frame by frame and read the outcome from
// the screen as well as from the records, profile and wallet. Menu flow, the selected stage and a
// result waiting to be shown all outlive a scene, so they are cleared both before and after each
// of these tests. The last two tests do without the fixture: one keeps a win in a child process,
// the other runs the whole application, and each has a temporary folder of its own.
struct Campaign : ::testing::Test, stagetest::StageWorld {
  Campaign() {
    menuflow::reset();
    stages::select(0);
    records::dropResult();
  }
  ~Campaign() override {
    menuflow::reset();
    stages::select(0);
    records::dropResult();
  }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  // Steps one frame at a time and stops as soon as the scene is active, so no more frames are
  // spent than needed. It returns false at the limit without failing the test, which is why
  // callers wrap it in ASSERT_TRUE.
  bool reach(const std::string& name, int limit = 300) {
    for (int i = 0; i < limit && scenes().activeName() != name; ++i) frames(1);
    return scenes().activeName() == name;
  }
  std::string text(const std::string& path) { return get<engine::ui::Text>(path).text; }
  StageBoard& board() { return get<StageBoard>("Select"); }
  engine::SceneObject* popup(const char* name) { return at(std::string("Canvas/Popups/") + name); }
};

TEST_F(Campaign, AWinIsShownPaidKeptAndUnlocksTheNextStage) {
  engine::log::Capture log;
  // Later checks are relative to this figure, so the test does not depend on what the wallet
  // starts with.
  const int32_t coinsBefore = wallet::amount(Currency::coins);
  scenes().loadNow("03_Stage");
  frames(30);
  EXPECT_EQ(text("Canvas/Tiles/Stage1/Count"), "0/3");
  EXPECT_EQ(text("Canvas/Tiles/Stage2/Count"), "LOCKED");
  EXPECT_FALSE(find("Canvas/Tiles/Stage4").activeSelf()) << "the table lists three stages";

  // a locked tile answers on the notice line and opens nothing
  board().TapTile(1);
  EXPECT_EQ(text("Canvas/Footer/Hint"), "STAGE 2 is locked. Clear stage 1 to unlock");
  EXPECT_EQ(popup("PopupStageFirst"), nullptr);

  // Tiles count from 0 while stages count from 1, so index 0 opens stage 1 and the index 1 tapped
  // above was stage 2.
  board().TapTile(0);
  frames(30);
  ASSERT_NE(popup("PopupStageFirst"), nullptr);
  EXPECT_EQ(text("Canvas/Popups/PopupStageFirst/Panel/Ribbon/Heading"), "STAGE 1 – THE NIGHT SEA");
  get<engine::ui::Button>("Canvas/Popups/PopupStageFirst/Panel/Play").click();
  ASSERT_TRUE(reach("04_StageStart"));
  frames(2);
  EXPECT_EQ(text("Canvas/Title/Label"), "STAGE 1");

  SceneManager& stage = SceneManager::of(engine::World::current());
  EXPECT_EQ(stage.stageId, 1);
  stage.StartScene();
  frames(60);
  // Three kills of 2,000 make the 6,000 points checked below, and the result page must count them
  // as 3 kills.
  for (int kill = 0; kill < 3; ++kill) {
    stage.GainScore(2000, find("Stage/Player").node());
    frames(40);
  }
  stage.Win();
  frames(2);

  // kept at the win: 6,000 points, no life lost, well under the par time -> 3 stars,
  // 60 + 60 coins, 300 experience
  EXPECT_EQ(records::best(1), 6000);
  EXPECT_EQ(records::stars(1), 3);
  EXPECT_TRUE(records::cleared(1));
  // The payment is already in the wallet here, before the result page is opened, so leaving at
  // this point would lose nothing.
  EXPECT_EQ(wallet::amount(Currency::coins), coinsBefore + 120);
  EXPECT_EQ(profile::experience(), 300);

  get<engine::ui::Button>("Canvas/Win/Complete").click();
  ASSERT_TRUE(reach("05_Complete"));
  frames(200);  // open, three stars, the counts
  const std::string result = "Canvas/Popups/5_Panel_06_Complete/PopupPanel/";
  EXPECT_EQ(text(result + "Score"), "6,000");
  EXPECT_EQ(text(result + "Kills/Figure"), "3");
  EXPECT_EQ(text(result + "Coins/Figure"), "120");
  const std::string time = text(result + "Time/Figure");  // three seconds of play
  // The 60 frames and three times 40 come to 180, right at the edge of a whole second, so a sum of
  // frame steps that falls slightly short may show as 00:02.
  EXPECT_TRUE(time == "00:02" || time == "00:03") << time;
  for (int star = 1; star <= 3; ++star)
    EXPECT_TRUE(find(result + "Star" + std::to_string(star)).activeSelf()) << star;
  EXPECT_EQ(popup("5_Panel_06_Complete/5_Panel_07_Levelup"), nullptr)
      << "300 experience leave the pilot at level 1: no level-up to celebrate";

  // shown again by its replay button: the same figures, paid no second time
  get<engine::ui::Button>(result + "Replay").click();
  // Replay loads the scene that is already active, so reach() would return at once. The second
  // "scene loaded" line in the log tells that the page has really come up again; the bound of 120
  // frames keeps a missing line from looping forever.
  for (int i = 0; i < 120 && log.count("scene loaded: 05_Complete") < 2; ++i) frames(1);
  frames(200);
  EXPECT_EQ(text(result + "Score"), "6,000");
  EXPECT_EQ(wallet::amount(Currency::coins), coinsBefore + 120);

  get<engine::ui::Button>(result + "Continue").click();
  ASSERT_TRUE(reach("03_Stage"));
  frames(30);
  EXPECT_EQ(text("Canvas/Tiles/Stage1/Count"), "3/3");
  EXPECT_EQ(text("Canvas/Tiles/Stage2/Count"), "0/3");
  board().TapTile(1);
  frames(30);
  ASSERT_NE(popup("PopupStageFirst"), nullptr);
  EXPECT_EQ(text("Canvas/Popups/PopupStageFirst/Panel/Ribbon/Heading"), "STAGE 2 – STORM FRONT");
  // Both stages start from the same scene, so the scene's name alone does not tell which will be
  // flown; the selected stage has to say 2.
  EXPECT_EQ(get<MenuPopup>("Canvas/Popups/PopupStageFirst").stageScene, "04_StageStart");
  EXPECT_EQ(stages::selected(), 2);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(Campaign, TheArrowsPageThroughTheTableAndTheDotsShowThePage) {
  scenes().loadNow("03_Stage");
  frames(2);
  EXPECT_FALSE(find("Canvas/Left").activeSelf()) << "one page: nothing to page to";
  StageBoard& b = board();
  // Three stages at two per page fill page 0 and half of page 1. The new size is set on the live
  // board, and ShowPage(0) then lays out the tiles, arrows and dots again.
  b.tilesPerPage = 2;  // three stages on two pages
  b.ShowPage(0);
  EXPECT_TRUE(find("Canvas/Left").activeSelf());
  EXPECT_TRUE(find("Canvas/Navi/Dot1").activeSelf());
  EXPECT_FALSE(find("Canvas/Navi/Dot2").activeSelf());
  EXPECT_FALSE(find("Canvas/Tiles/Stage3").activeSelf());

  get<engine::ui::Button>("Canvas/Right").click();
  EXPECT_EQ(b.page, 1);
  // The tiles are reused from page to page: on page 1 the first one stands for stage 3 and the
  // second has no stage, so it is hidden.
  EXPECT_EQ(text("Canvas/Tiles/Stage1/Caption"), "3");
  EXPECT_FALSE(find("Canvas/Tiles/Stage2").activeSelf());
  EXPECT_EQ(get<engine::ui::Image>("Canvas/Navi/Dot1").getColor(), b.dotOn);
  EXPECT_EQ(get<engine::ui::Image>("Canvas/Navi/Dot0").getColor(), b.dotOff);
  // The tap counts within the page: page 1 with two tiles each, tile 0, gives index 1 * 2 + 0 = 2,
  // which is stage 3.
  b.TapTile(0);
  EXPECT_EQ(text("Canvas/Footer/Hint"), "STAGE 3 is locked. Clear stage 2 to unlock");

  get<engine::ui::Button>("Canvas/Left").click();
  EXPECT_EQ(b.page, 0);
  EXPECT_EQ(text("Canvas/Tiles/Stage1/Caption"), "1");
  EXPECT_EQ(text("Canvas/Footer/Hint"), "Tap a stage to fly") << "a new page, a fresh notice";
  b.PreviousPage();
  EXPECT_EQ(b.page, 1) << "round from the first page to the last";
}

TEST_F(Campaign, TheLevelUpOpensOverTheResultWhenTheRunRaisedTheLevel) {
  // A result made by hand, because the level-up depends only on the level before and after the
  // run. It must be handed over before the scene loads, since the page picks it up as it opens.
  records::RunResult run;
  run.stage = 1;
  run.won = true;
  run.score = 4000;
  run.levelBefore = 1;
  run.levelAfter = 2;
  records::handOver(run);
  scenes().loadNow("05_Complete");
  frames(200);
  EXPECT_EQ(text("Canvas/Popups/5_Panel_06_Complete/PopupPanel/Score"), "4,000");
  EXPECT_NE(popup("5_Panel_06_Complete/5_Panel_07_Levelup"), nullptr);
}

// Three ways of not being paid, one after another. The lost run keeps its 900 points as the best,
// but no clear, experience or coins; the result page opened after it shows the 27,140 written in
// the scene, so the loss left no result waiting.
TEST_F(Campaign, OpenedWithoutARunTheResultKeepsItsOwnFiguresAndALostRunKeepsOnlyItsBest) {
  scenes().loadNow("04_StageStart");
  frames(2);
  SceneManager::of(engine::World::current()).StartScene();
  SceneManager::of(engine::World::current()).GainScore(900, find("Stage/Player").node());
  frames(40);
  SceneManager::of(engine::World::current()).GameOver();
  EXPECT_EQ(records::best(1), 900);
  EXPECT_FALSE(records::cleared(1));
  EXPECT_EQ(profile::experience(), 0);
  EXPECT_EQ(wallet::amount(Currency::coins), wallet::startAmount(Currency::coins));

  scenes().loadNow("05_Complete");
  frames(200);
  EXPECT_EQ(text("Canvas/Popups/5_Panel_06_Complete/PopupPanel/Score"), "27,140");

  // a development stage outside the table shows its run but pays nothing
  scenes().loadNow("TestStage");
  frames(2);
  EXPECT_EQ(SceneManager::of(engine::World::current()).stageId, 0);
  SceneManager::of(engine::World::current()).totalScore = 5000;
  SceneManager::of(engine::World::current()).Win();
  // Takes the waiting result directly instead of opening the page, so that score and coins can be
  // checked as numbers.
  const std::optional<records::RunResult> run = records::takeResult();
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->score, 5000);
  EXPECT_EQ(run->coins, 0);
  EXPECT_EQ(wallet::amount(Currency::coins), wallet::startAmount(Currency::coins));
  EXPECT_EQ(profile::experience(), 0);
}

// A child process keeps a win and is killed with SIGKILL right after one of its writes: the
// wallet, the record and the experience are all in the file, or none of them.
TEST(CampaignKill, AWinKilledWhileItIsKeptLeavesAllOrNothing) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("campaign_kill_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "save.db").string();
  const std::string coins(GlobalDefines::KEY_WALLET_COINS);
  const std::string xp(GlobalDefines::KEY_PILOT_XP);
  // Each key names the write after which the child dies, so the kill falls at different places
  // inside the batch. The empty row is the opposite case, where everything must be there.
  struct Case {
    const char* killAfter;  // a key; empty: killed after the batch committed
  } cases[] = {{"stage.1.best"}, {"stage.1.cleared"}, {"wallet.coins"}, {"KEY_PILOT_XP"}, {""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killAfter);
    // Without a fresh file, keys kept by an earlier row would be mistaken for this one's.
    fs::remove(file);
    ASSERT_NO_FATAL_FAILURE(testsupport::killedWhere([&](auto& killHere) {
      // The store is opened inside the child, so the connection that dies with it is not one the
      // parent holds.
      engine::SaveStore& s = engine::SaveStore::openShared(file);
      const std::string at = c.killAfter;
      s.setAfterWrite([&](std::string_view key) {
        if (!at.empty() && key == at) killHere();
      });
      records::RunResult r;
      r.stage = 1;
      r.won = true;
      r.score = 10000;
      records::rate(r, 240);
      // A separate exit code tells a win that could not be kept from the expected kill. _exit ends
      // the child without running the exit handlers it took over from the test process.
      if (!records::keepWin(r)) ::_exit(4);
      // The empty row ends here, after the commit. A row whose key was never written would end
      // here too, and its checks for missing keys would then fail, so a wrong key cannot pass
      // unnoticed.
      killHere();
    }));

    // Opens the file as the next run would, which is when a half-finished batch has to turn out as
    // if it had never begun.
    engine::SaveStore s(file);
    const bool kept = std::string(c.killAfter).empty();
    EXPECT_EQ(s.hasKey("stage.1.best"), kept);
    EXPECT_EQ(s.hasKey("stage.1.stars"), kept);
    EXPECT_EQ(s.hasKey("stage.1.cleared"), kept);
    EXPECT_EQ(s.hasKey(coins), kept);
    EXPECT_EQ(s.hasKey(xp), kept);
    if (kept) {
      // 10,000 points bring 100 coins, and the other 60 are the same as for the win with 6,000
      // points. Experience grows likewise, from 300 to 500, which is enough for level 2.
      EXPECT_EQ(s.getInt(coins), wallet::startAmount(Currency::coins) + 100 + 60);
      EXPECT_EQ(s.getInt(xp), 500);
      EXPECT_EQ(s.getInt(std::string(GlobalDefines::KEY_PILOT_LEVEL)), 2);
    }
  }
  fs::remove_all(dir);
}

// Runs played by the game's pilot (the title's idle demo, --autopilot) leave the save file as
// it was, byte for byte, even when they win; the same win played from an input script is the
// player's and is kept.
TEST(CampaignRuns, RunsThatAreNotThePlayersLeaveTheSaveFileAsItWas) {
  // There is no fixture here to prepare a world, so the types that scenes are built from are
  // registered by hand before the first run.
  engine::app::registerEngineTypes();
  shmup::registerGameTypes();
  const fs::path dir = fs::temp_directory_path() / ("campaign_runs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Reads the file in binary mode, so that the comparison covers its bytes as they are on disk.
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  struct Case {
    const char* name;
    const char* scene;
    bool autopilot;
    const char* script;
    bool kept;
    bool demo;  // the stage wears the "DEMO" badge: no one's hands fly it
  } cases[] = {
      {"the title's idle demo", "01_Title", false,
       "@5 call Title TitleController.StartDemo\n"
       "@120 call Manager SceneManager.Win\n"
       "@180 key space down\n@182 key space up\n@260 quit\n",
       false, true},
      {"--autopilot", "04_StageStart", true, "@120 call Manager SceneManager.Win\n@200 quit\n",
       false, true},
      {"the player's script", "04_StageStart", false,
       "@5 click Canvas/Start/StartButton\n@120 call Manager SceneManager.Win\n@200 quit\n", true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path save = dir / "save.db";
    fs::remove(save);
    { engine::SaveStore(save.string()).setInt("rank.0.score", 5); }
    // Read after the seeding store has gone out of scope and closed. The score of 5 gives the file
    // some content, so "unchanged" means more than "still empty".
    const std::string before = slurp(save);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the runner opens it.
    std::ofstream(dir / "input.txt") << c.script;

    engine::app::Options o;
    o.headless = true;
    o.content = stagetest::shippedContent();
    o.scene = c.scene;
    o.autopilot = c.autopilot;
    o.input = (dir / "input.txt").string();
    o.savePath = save.string();
    engine::log::Capture log;
    {
      engine::app::Runner runner(o);
      ASSERT_TRUE(runner.start()) << runner.error();
      bool badge = false;
      for (int frame = 1; runner.frame(); ++frame) {
        // Frame 100 lies after the start at @5 and before the win at @120, so the badge is looked
        // for while the stage is being flown. The loop goes on until the script's quit ends it.
        if (frame != 100) continue;
        engine::SceneObject* b = engine::findByPath(runner.world(), "Canvas/Demo/Badge");
        badge = b && b->activeInHierarchy();
      }
      EXPECT_EQ(badge, c.demo);
      // The demo's script presses space at @180, after the win, and that key must end the demo and
      // bring back the title.
      if (std::string(c.scene) == "01_Title") {
        EXPECT_EQ(runner.world().system<engine::Scenes>().activeName(), "01_Title")
            << "the player's key took the title back";
      }
      runner.finish();
    }
    // The win is called by the script and scores nothing, yet it must really happen in all three
    // runs; otherwise an unchanged file would prove nothing.
    EXPECT_TRUE(log.contains("cleared: 0 points")) << "the run was won";
    engine::SaveStore::openShared(":memory:");  // the run's store closed
    if (c.kept) {
      engine::SaveStore s(save.string());
      EXPECT_TRUE(s.getBool("stage.1.cleared"));
      EXPECT_GT(s.getInt(std::string(GlobalDefines::KEY_WALLET_COINS)),
                wallet::startAmount(Currency::coins));
    } else {
      EXPECT_EQ(slurp(save), before);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
