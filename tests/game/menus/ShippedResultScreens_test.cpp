// The shipped result, level-up, showcase, pause and rank screens, played as the game loads
// them: their bindings reach what they should and nothing logs an error on the way.
#include "../StageFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/PlayManager.h"
#include "game/stage/SceneManager.h"

#include <string>

using namespace shmup;

namespace {

// The `menuflow` state is reached through free functions rather than the test's world, so it is
// reset on both sides of a test: before, to start from a known state, and after, to leave nothing
// behind for the next.
struct ShippedResults : ::testing::Test, stagetest::StageWorld {
  ShippedResults() { menuflow::reset(); }
  ~ShippedResults() override { menuflow::reset(); }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  void click(const std::string& path) { get<engine::ui::Button>(path).click(); }
  /// Frames until the active scene is `name`, at most `limit`.
  bool reach(const std::string& name, int limit = 240) {
    // The name is checked before each step, so a scene already active costs no frame, and again
    // after the loop, so a change on the last permitted frame still counts.
    for (int i = 0; i < limit && scenes().activeName() != name; ++i) frames(1);
    return scenes().activeName() == name;
  }
  std::string text(const std::string& path) { return get<engine::ui::Text>(path).text; }
};

const char* kResult = "Canvas/Popups/5_Panel_06_Complete";
// The level-up panel sits beneath the result panel, so this path resolves only while the result is
// there too. Closing the level-up must leave its parent in place.
const char* kLevelup = "Canvas/Popups/5_Panel_06_Complete/5_Panel_07_Levelup";

TEST_F(ShippedResults, TheResultCountsUpHandsOverToTheLevelUpAndReplays) {
  engine::log::Capture log;
  scenes().loadNow("05_Complete");
  frames(90);  // open, then a star each quarter second
  ASSERT_NE(at(kResult), nullptr);
  for (int star = 1; star <= 3; ++star)
    EXPECT_TRUE(
        find(std::string(kResult) + "/PopupPanel/Star" + std::to_string(star)).activeSelf());
  frames(40);
  EXPECT_EQ(text(std::string(kResult) + "/PopupPanel/Score"), "27,140");
  frames(40);
  ASSERT_NE(at(kLevelup), nullptr);
  frames(90);  // the effect panel's clip has lit the first medal and opened the bars
  EXPECT_TRUE(find(std::string(kLevelup) + "/AllGroup/EffectPanel/Medal1").activeSelf());
  EXPECT_EQ(menuflow::state().medalCount, 1);
  frames(240);  // held two seconds, then gone
  EXPECT_EQ(at(kLevelup), nullptr);
  ASSERT_NE(at(kResult), nullptr);

  click(std::string(kResult) + "/PopupPanel/Replay");
  // `reach` can't tell a replay from no change, as the active name is the same before and after.
  // The load messages are counted instead: the first came from `loadNow` above, with the capture
  // already open, and the second has to come from the click.
  for (int i = 0; i < 120 && log.count("scene loaded: 05_Complete") < 2; ++i) frames(1);
  EXPECT_EQ(log.count("scene loaded: 05_Complete"), 2) << "the same scene loaded again";
  // Kept to two frames so that the score is read before the new count has climbed from zero.
  frames(2);
  ASSERT_NE(at(kResult), nullptr);
  EXPECT_EQ(text(std::string(kResult) + "/PopupPanel/Score"), "0") << "a new count-up";
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(ShippedResults, TheResultsContinueButtonLeadsToStageSelect) {
  scenes().loadNow("05_Complete");
  frames(60);
  // Clicked after 60 frames, while the test above allows 170 for the level-up to appear: Continue
  // has to work without waiting for the whole sequence.
  click(std::string(kResult) + "/PopupPanel/Continue");
  EXPECT_TRUE(reach("03_Stage"));
}

TEST_F(ShippedResults, TheShowcasePausesAtTimeScaleZeroAndItsExitLeavesForTheTitle) {
  engine::log::Capture log;
  scenes().loadNow("19_Component");
  frames(5);
  click("Canvas/Pause");
  EXPECT_EQ(world.clock().timeScale(), 0);
  // The clock's scale is zero during these frames, so the pop-up's entrance can finish only if it
  // doesn't depend on scaled time.
  frames(60);
  ASSERT_NE(at("Canvas/Popups/PausePopup"), nullptr);
  EXPECT_NEAR(find("Canvas/Popups/PausePopup/Exit").node().localScale().y, 1, 1e-4);
  // the caption drawn on the title bar has come in with it
  EXPECT_NEAR(get<engine::ui::Text>("Canvas/Popups/PausePopup/Caption").color.a, 1, 1e-3);
  click("Canvas/Popups/PausePopup/Resume");
  frames(60);
  EXPECT_EQ(at("Canvas/Popups/PausePopup"), nullptr);
  EXPECT_EQ(world.clock().timeScale(), 1);

  // Paused a second time because Exit is another way out of the pause: it too must bring the time
  // scale back to 1, or the title would start frozen.
  click("Canvas/Pause");
  frames(60);
  click("Canvas/Popups/PausePopup/Exit");
  EXPECT_TRUE(reach("01_Title"));
  EXPECT_EQ(world.clock().timeScale(), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(ShippedResults, TheShowcaseReachesTheControlsAndItsBackButtonTheTitle) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (Case c :
       {Case{"Canvas/Cards/Buttons/Controls", "Controls"}, Case{"Canvas/Back", "01_Title"}}) {
    // The click of the previous case left this scene, so each case loads it afresh.
    scenes().loadNow("19_Component");
    frames(2);
    click(c.button);
    EXPECT_TRUE(reach(c.scene)) << c.button;
  }
}

TEST_F(ShippedResults, TheRankListsTheStagesBestScoresOrSaysThereAreNone) {
  scenes().loadNow("16_Rank");
  frames(2);
  EXPECT_TRUE(find("Canvas/Empty").activeSelf());
  EXPECT_EQ(text("Canvas/Table/Row1/Score"), "---");

  // a stage won, then one lost with less: both kept, best first
  for (int score : {4200, 12340}) {
    scenes().loadNow("TestStage");
    frames(2);
    // Looked up after the load in each round, so that the score goes to the stage now running.
    SceneManager& m = SceneManager::of(engine::World::current());
    // The score is set before the stage ends, since the ending is what records it. 4200 fails the
    // test against 5000 and is lost first, then 12340 is won, so the higher score tops the table
    // by sorting and not by order of play.
    m.totalScore = score;
    if (score > 5000)
      m.Win();
    else
      m.GameOver();
  }
  scenes().loadNow("16_Rank");
  frames(2);
  EXPECT_FALSE(find("Canvas/Empty").activeSelf());
  EXPECT_EQ(text("Canvas/Table/Row1/Score"), "12,340");
  EXPECT_EQ(text("Canvas/Table/Row1/Stage"), "PILOT  ·  TestStage") << "no pilot signed in";
  EXPECT_EQ(text("Canvas/Table/Row2/Score"), "4,200");
  // Two results were recorded, so the third row keeps its placeholder score and an empty stage
  // name.
  EXPECT_EQ(text("Canvas/Table/Row3/Score"), "---");
  EXPECT_EQ(text("Canvas/Table/Row3/Stage"), "");
}

TEST_F(ShippedResults, TheStagesEndScreensLeadOnToTheMenus) {
  struct Case {
    bool win;
    const char* button;
    const char* scene;
  };
  for (Case c : {Case{true, "Canvas/Win/Complete", "05_Complete"},
                 Case{false, "Canvas/GameOver/Stages", "03_Stage"}}) {
    scenes().loadNow("TestStage");
    frames(2);
    if (c.win)
      SceneManager::of(engine::World::current()).Win();
    else
      SceneManager::of(engine::World::current()).GameOver();
    // No frame runs between the stage's end and this click, so the end screen's button must be
    // there and working as soon as `Win` or `GameOver` returns.
    click(c.button);
    EXPECT_TRUE(reach(c.scene)) << c.button;
  }
}

}  // namespace
