// The menu screens' choreographies, followed frame by frame: the title's first and later
// visits, stage tiles, the result pop-up's figures, the medal cycle and the pause pop-up.
#include "../StageFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/menus/CompletePopup.h"
#include "game/menus/LevelupPopup.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/PausePopup.h"
#include "game/menus/PlayManager.h"
#include "game/menus/Stage.h"
#include "game/menus/StageController.h"
#include "game/menus/TitleController.h"

#include <string>
#include <vector>

using namespace shmup;

namespace {

/// Collects the debug log's lines while it lives.
struct LogLines {
  LogLines() {
    // The sink captures this object's address, so a LogLines must stay where it was made while it
    // is registered. The id is kept for the destructor, which removes the sink before the lines it
    // writes to are destroyed.
    id = engine::log::addSink([this](const engine::LogRecord& r) { lines.push_back(r.msg); });
  }
  ~LogLines() { engine::log::removeSink(id); }
  // Compares whole messages: has("3") is not met by a line such as "13" or "medal 3".
  bool has(const std::string& line) const {
    for (auto& l : lines)
      if (l == line) return true;
    return false;
  }
  int id;
  std::vector<std::string> lines;
};

// Writes one scene object with a RectNode and an Image. The second argument is pasted straight
// after the Image inside the components array, so it has to begin with a comma.
std::string uiNode(const std::string& name, const std::string& more = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectNode"}, {"type": "Image"})" +
         more + "]}";
}

// The logo is the one node given a position here, y 300, so a test can tell a logo left at its
// scene place from one the controller moved to 0 or 90. The other nodes rest at 0, which makes a
// later y the plain sum of the moves made. The label's green of 0.6 is the value a finished fade
// must return to.
const std::string kTitle = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  )" + uiNode("Backdrop") + "," +
                           uiNode("Start") + "," + uiNode("Continue") + "," + uiNode("Save") + R"(,
  {"name": "Label", "components": [{"type": "RectNode"}, {"type": "Text", "color": [0.2, 0.6, 1, 1]}]},
  {"name": "Top", "components": [{"type": "RectNode"}], "children": [
    )" + uiNode("Camera") + "," +
                           uiNode("Google") + "," + uiNode("Twitter") + "," + uiNode("Facebook") +
                           R"(]},
  {"name": "Logo", "position": [0, 300, 0], "components": [{"type": "RectNode"}, {"type": "Image"}]},
  {"name": "Popups", "components": [{"type": "RectNode"}]},
  {"name": "Title", "components": [{"type": "TitleController", "imgButtom": "Canvas/Backdrop",
    "startButton": "Canvas/Start", "continueButton": "Canvas/Continue", "saveButton": "Canvas/Save",
    "textStart": "Canvas/Label", "dimColor": [0.3, 0.3, 0.3, 1], "buttonCamera": "Canvas/Top/Camera",
    "buttonGoogle": "Canvas/Top/Google", "buttonTwitter": "Canvas/Top/Twitter",
    "buttonFaceBook": "Canvas/Top/Facebook", "imageTitle": "Canvas/Logo", "topButtonGroup": "Canvas/Top",
    "panelTransform": "Canvas/Popups"}]}]})";

struct Title : stagetest::FileStage {
  // Whether the title was visited before is state outside the world, so a new world alone does not
  // make a first visit. Resetting at both ends keeps one test's visit from changing the next one's
  // sequence.
  Title() { menuflow::reset(); }
  ~Title() { menuflow::reset(); }
  // Loads the scene without resetting the menu state, so a second open() on the same object is a
  // later visit.
  void open() { loadScene(kTitle); }
  float y(const std::string& path) { return find(path).node().localPosition().y; }
  float alpha(const std::string& path) { return get<engine::ui::Image>(path).color.a; }
  /// Frames until `seconds` of game time have passed since the scene was loaded.
  void until(double seconds) {
    while (world.clock().stageTime() + 1e-6 < seconds) frames(1);
  }
};

TEST(TitleScreen, FirstVisitRaisesTheLogoAndLaterVisitsOnlyFadeItIn) {
  Title t;
  t.open();
  t.frames(1);
  // first visit: the logo starts at 0, unseen for 1.5 s, fades in, then rises by 90
  EXPECT_FLOAT_EQ(t.y("Canvas/Logo"), 0);
  // The parts start off their places by what they will travel: the backdrop 3 x 800 = 2400 below,
  // the start button 700 below, and the top bar 800 above because it comes down.
  EXPECT_FLOAT_EQ(t.y("Canvas/Backdrop"), -2400);
  EXPECT_FLOAT_EQ(t.y("Canvas/Start"), -700);
  EXPECT_FLOAT_EQ(t.y("Canvas/Top"), 800);
  // A tenth of a second before the 1.5 s wait ends, so the logo must still be fully transparent.
  t.until(1.4);
  EXPECT_FLOAT_EQ(t.alpha("Canvas/Logo"), 0);
  // By now the fade has finished but the rise has not begun. Reading both alpha and y here pins
  // their order; a rise that ran along with the fade would already have moved y off 0.
  t.until(3.6);
  EXPECT_NEAR(t.alpha("Canvas/Logo"), 1, 1e-4);
  EXPECT_FLOAT_EQ(t.y("Canvas/Logo"), 0);
  t.until(8);
  EXPECT_NEAR(t.y("Canvas/Logo"), 90, 1e-3);
  // The visit clears the flag itself. That is what sends the second open() below down the other
  // path.
  EXPECT_FALSE(menuflow::state()._isFirstPlay);
  // three +800 steps undo the three -800 steps; each button is back at its place
  EXPECT_NEAR(t.y("Canvas/Backdrop"), 0, 1e-3);
  for (const char* b : {"Canvas/Start", "Canvas/Continue", "Canvas/Save"})
    EXPECT_NEAR(t.y(b), 0, 1e-3) << b;
  EXPECT_NEAR(t.y("Canvas/Top"), 0, 1e-3);
  EXPECT_NEAR(t.alpha("Canvas/Top/Camera"), 1, 1e-4);
  // 0.6 is the label's own green from the scene. A fade that ended at plain white would give 1,
  // and one left at the dim colour 0.3.
  EXPECT_NEAR(t.get<engine::ui::Text>("Canvas/Label").color.g, 0.6f, 1e-4);

  // a later visit: the logo stays at its scene place and is in at once
  t.open();
  t.frames(1);
  // 300 is the scene's figure: a later visit neither puts the logo at 0 nor raises it by 90.
  EXPECT_FLOAT_EQ(t.y("Canvas/Logo"), 300);
  // until() counts from the latest load, so this is 2.05 s into the second visit and not into the
  // whole test.
  t.until(2.05);
  EXPECT_NEAR(t.alpha("Canvas/Logo"), 1, 1e-4);
  t.until(6);
  EXPECT_FLOAT_EQ(t.y("Canvas/Logo"), 300);
  EXPECT_NEAR(t.y("Canvas/Backdrop"), 0, 1e-3);
}

TEST(TitleScreen, ALeavePressedMidSequenceAddsItsMovesToTheRunningOnes) {
  Title t;
  // Has to stand between the constructor, which resets the state, and open(), which starts the
  // sequence chosen by this flag.
  menuflow::state()._isFirstPlay = false;
  t.open();
  t.frames(1);
  t.until(0.2);  // the backdrop is one step up, the first button on its way
  // The leave is called directly while the entrance still has moves to make. Nothing is awaited
  // first, as the overlap of the two is what is tested.
  t.get<TitleController>("Canvas/Title").StartButton();
  t.until(3);
  // in: three +800 and three +700 moves; out: three -800 and -500 for each button
  EXPECT_NEAR(t.y("Canvas/Backdrop"), -2400, 1e-3);
  for (const char* b : {"Canvas/Start", "Canvas/Continue", "Canvas/Save"})
    EXPECT_NEAR(t.y(b), -500, 1e-3) << b;
  EXPECT_NEAR(t.alpha("Canvas/Logo"), 0, 1e-4);
}

// ---- stage tiles

const std::string kTiles = R"({"name": "Select", "tag": "StageController", "components": [
    {"type": "StageController", "_Stage": ["Canvas/A", "Canvas/B"], "allStages": ["Canvas/A", "Canvas/B"],
     "topBar": "Canvas/Bar", "leftArrow": "Canvas/Left", "rightArrow": "Canvas/Right"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    )" + uiNode("Bar") + "," +
                           uiNode("Left") + "," + uiNode("Right") + R"(,
    {"name": "A", "components": [{"type": "RectNode"}, {"type": "Image", "sprite": "White"},
      {"type": "Stage", "defultBg": "White", "activeBg": "Rounded", "myText": "Canvas/A/Caption",
       "starImage": "Canvas/A/Star"}], "children": [
      {"name": "Caption", "components": [{"type": "RectNode"}, {"type": "Text"}]},
      {"name": "Star", "components": [{"type": "RectNode"}, {"type": "Image", "color": [1, 0.8, 0, 1]}]}]},
    {"name": "B", "components": [{"type": "RectNode"}, {"type": "Image", "sprite": "White"},
      {"type": "Stage", "defultBg": "White", "activeBg": "Rounded", "myText": "Canvas/B/Caption"}], "children": [
      {"name": "Caption", "components": [{"type": "RectNode"}, {"type": "Text"}]}]}]})";

TEST(StageSelect, ATapLightsOneTileAndAPressDraggedOffSelectsNothing) {
  stagetest::FileStage s;
  s.loadScene(kTiles);
  s.frames(2);
  Stage& a = s.get<Stage>("Canvas/A");
  Stage& b = s.get<Stage>("Canvas/B");
  // The handlers are called directly with an empty event, so no pointer position or hit test plays
  // a part; the order of the calls alone decides what is selected.
  const engine::PointerEvent e{};
  // Sprites are compared by address, so the test asks whether the tile shows this very sprite
  // object and not one that looks alike.
  const engine::ui::Sprite* rounded = a.activeBg.get();

  a.onPointerDown(e);
  a.onPointerExit(e);
  a.onPointerUp(e);
  EXPECT_NE(a.myImage->getSprite(), rounded) << "dragged off: nothing selected";

  // The same press without the exit. The results are read with no frame in between, so the
  // selection has to take effect inside onPointerUp.
  a.onPointerDown(e);
  a.onPointerUp(e);
  EXPECT_EQ(a.myImage->getSprite(), rounded);
  EXPECT_EQ(a.myText->color, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(a.starImage->color, engine::Color(0, 0, 0, 1));

  // Tile A gets no event from here on, yet it must go back to its unlit look: selecting one tile
  // has to reach the one selected before. B has no starImage, so this also covers selecting a tile
  // without a star.
  b.onPointerDown(e);
  b.onPointerUp(e);
  EXPECT_EQ(b.myImage->getSprite(), rounded);
  EXPECT_NE(a.myImage->getSprite(), rounded);
  EXPECT_EQ(a.myText->color, engine::Color(1, 1, 1, 1));
  // The star does not go back to white like the caption but to its own colour, so the tile must
  // have remembered that colour before turning the star black.
  EXPECT_EQ(a.starImage->color, engine::Color(1, 0.8f, 0, 1)) << "the star's scene colour";
}

// ---- result pop-up

const std::string kResult = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  )" + uiNode("Fade") + "," +
                            uiNode("Panel") + R"(,
  {"name": "Score", "components": [{"type": "RectNode"}, {"type": "Text"}]},
  {"name": "Kills", "components": [{"type": "RectNode"}, {"type": "Text"}]},
  {"name": "Time", "components": [{"type": "RectNode"}, {"type": "Text"}]},
  {"name": "Coins", "components": [{"type": "RectNode"}, {"type": "Text"}]},
  {"name": "Result", "components": [{"type": "CompletePopup", "backFade": "Canvas/Fade",
    "popupPanel": "Canvas/Panel", "gameScore": "Canvas/Score", "textKillScore": "Canvas/Kills",
    "textTimeScore": "Canvas/Time", "textCoinScore": "Canvas/Coins"}]}]})";

TEST(StageComplete, TheScoreCountsTo27140InTwentyFrames) {
  stagetest::FileStage s;
  s.loadScene(kResult);
  auto& popup = s.get<CompletePopup>("Canvas/Result");
  auto& score = s.get<engine::ui::Text>("Canvas/Score");
  EXPECT_EQ(score.text, "0");
  // Stops what the pop-up started by itself on loading, so that the sequence started next is the
  // one writing the figure.
  popup.stopAllSequences();
  popup.startSequence(popup.Score());
  // 27140 / 20 = 1357. The first step is shown by startSequence itself, before a frame has run, so
  // after n frames the figure is 1357 x (n + 1).
  EXPECT_EQ(score.text, "1,357");
  s.frames(1);
  EXPECT_EQ(score.text, "2,714");
  s.frames(18);
  // 1 + 18 frames have run, which with the step taken at the start makes twenty steps: 20 x 1357 =
  // 27140.
  EXPECT_EQ(score.text, "27,140");
}

TEST(StageComplete, TheTimeFigureStopsAtStepTimesItsFrameCount) {
  struct Case {
    float num;
    // The number of different figures shown, not of frames run; the loop below runs more frames
    // than this.
    int frames;
    const char* last;
  };
  // Both last figures are eight steps of num / 11. For 88 a step is 8, and 8 x 8 = 64 s shows as
  // 01:04. For 80 a step is about 7.27, and eight of them make 58.18 s, shown as 00:58.
  for (Case c : {Case{88, 8, "01:04"}, Case{80, 8, "00:58"}}) {
    stagetest::FileStage s;
    s.loadScene(kResult);
    auto& popup = s.get<CompletePopup>("Canvas/Result");
    auto& time = s.get<engine::ui::Text>("Canvas/Time");
    popup.stopAllSequences();
    std::vector<std::string> shown;
    popup.startSequence(popup.TimeScore(c.num));
    // The text is read before the frame is run, so the figure written by startSequence is caught
    // too. Twelve readings are more than the eight figures expected; a repeated figure is not
    // added again, so a count that went on past its end would make the list too long.
    for (int i = 0; i < 12; ++i) {
      if (shown.empty() || shown.back() != time.text) shown.push_back(time.text);
      s.frames(1);
    }
    ASSERT_EQ(static_cast<int>(shown.size()), c.frames) << c.num;
    EXPECT_EQ(shown.back(), c.last) << c.num;
    if (c.num == 88) {
      // Checked for 88, where the step is the whole number 8 and the first figure needs no
      // rounding.
      EXPECT_EQ(shown.front(), "00:08");
    }
  }
}

// ---- level-up medals

const std::string kLevelup = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  )" + uiNode("Fade") + "," + uiNode("Light") +
                             R"(,
  {"name": "Group", "components": [{"type": "RectNode"}], "children": [
    {"name": "M0", "active": false}, {"name": "M1", "active": false}, {"name": "M2", "active": false},
    {"name": "L", "components": [{"type": "RectNode", "sizeDelta": [200, 20]}]},
    {"name": "R", "components": [{"type": "RectNode", "sizeDelta": [200, 20]}]},
    {"name": "C", "components": [{"type": "RectNode", "sizeDelta": [400, 30]}]},
    {"name": "Caption", "components": [{"type": "RectNode"}, {"type": "Text"}]}]},
  {"name": "Effect", "active": false},
  {"name": "Popup", "components": [{"type": "LevelupPopup", "medals": ["Canvas/Group/M0",
    "Canvas/Group/M1", "Canvas/Group/M2"], "backLight": "Canvas/Light", "decoLeft": "Canvas/Group/L",
    "decoRight": "Canvas/Group/R", "decoCenter": "Canvas/Group/C", "textUnlocked": "Canvas/Group/Caption",
    "backFade": "Canvas/Fade", "levelupEffectPanel": "Canvas/Effect", "allGroup": "Canvas/Group"}]}]})";

TEST(LevelUp, FourLevelUpsLightMedals0120AndTheThirdLogs3) {
  menuflow::reset();
  LogLines log;
  std::vector<int> lit;
  // one run of the game showing the level-up screen four times: the next medal is state of
  // the run, kept on its play manager across scene loads
  stagetest::FileStage s;
  for (int run = 0; run < 4; ++run) {
    s.loadScene(kLevelup);
    s.frames(1);
    s.get<LevelupPopup>("Canvas/Popup").MedalActive();
    // Looks at the three medals and records whichever is lit, so a run that lit two would add two
    // entries and break the sequence below. The scene is loaded afresh in each run with its medals
    // inactive, so none stays lit from the run before.
    for (int m = 0; m < 3; ++m)
      if (s.find("Canvas/Group/M" + std::to_string(m)).activeSelf()) lit.push_back(m);
    if (run == 2) {
      // The third run lights medal 2 and takes the count to 3, the value looked for in the log,
      // before it goes back to 0 for the fourth.
      EXPECT_TRUE(log.has("3"));
    }
  }
  EXPECT_EQ(lit, (std::vector<int>{0, 1, 2, 0}));
  // The fourth run started again from 0 and left 1 behind: after the runs the count reads 1, 2, 0
  // and 1.
  EXPECT_EQ(menuflow::state().medalCount, 1);
  // This test uses a bare FileStage, which is not seen to reset the menu state as Title does, so
  // it does so itself at both ends.
  menuflow::reset();
}

TEST(LevelUp, TheBarsStartClosedAndOpenToTheirTemplateSizes) {
  stagetest::FileStage s;
  s.world.system<engine::ui::UISystem>();  // lays the rectangles out, as in a running game
  s.loadScene(kLevelup);
  auto& popup = s.get<LevelupPopup>("Canvas/Popup");
  struct Case {
    const char* bar;
    engine::vec2 size;
    // A pointer to the pop-up's member that remembers this bar's size, so one loop can check the
    // three fields through popup.*c.kept.
    engine::vec2 LevelupPopup::*kept;
  };
  const Case cases[] = {{"Canvas/Group/L", {200, 20}, &LevelupPopup::sizeLeft},
                        {"Canvas/Group/R", {200, 20}, &LevelupPopup::sizeRight},
                        {"Canvas/Group/C", {400, 30}, &LevelupPopup::sizeCenter}};
  s.frames(1);
  for (const Case& c : cases) {
    // The pop-up must note the template size before it closes the bar. Noted afterwards, the width
    // would be 0 and the bar would have nothing to open to.
    EXPECT_EQ(popup.*c.kept, c.size) << c.bar;
    if (s.find(c.bar).activeInHierarchy()) {  // the centre bar waits hidden, not laid out
      // A closed bar loses its width alone: the left one is (0, 20), not (0, 0).
      EXPECT_EQ(s.get<engine::ui::RectNode>(c.bar).size(), engine::vec2(0, c.size.y)) << c.bar;
    }
  }
  popup.InAnimation();
  s.frames(30);
  // The centre bar is measured here without the check for being active, so InAnimation must also
  // have shown it.
  for (const Case& c : cases) {
    const engine::vec2 size = s.get<engine::ui::RectNode>(c.bar).size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3) << c.bar;
    EXPECT_NEAR(size.y, c.size.y, 1e-3) << c.bar;
  }
}

TEST(LevelUp, AtTimeScaleZeroNothingAdvances) {
  stagetest::FileStage s;
  s.loadScene(kLevelup);
  // Set before the first frame, so no part of the sequence can have run by the time the clock
  // stops.
  s.world.clock().setTimeScale(0);
  s.frames(120);
  EXPECT_FALSE(s.find("Canvas/Effect").activeSelf());
  EXPECT_NEAR(s.find("Canvas/Light").node().localEulerAngles().z, 0, 1e-3);
  s.world.clock().setTimeScale(1);
  // Forty frames are about 0.67 s of game time. The effect appears within them, so the sequence
  // was merely held during the 120 stopped frames and goes on once time runs.
  s.frames(40);
  EXPECT_TRUE(s.find("Canvas/Effect").activeSelf());
}

// ---- pause pop-up

const std::string kPauseTemplate = R"({"name": "PausePopup", "components": [{"type": "RectNode"},
    {"type": "PausePopup", "imagePause": "Title", "fadeImage": "Fade", "buttonRestart": "Restart",
     "buttonResum": "Resume", "buttonExit": "Exit", "buttonSettings": "Settings", "titleDeco": "Deco"}],
  "children": [)" + uiNode("Fade") +
                                   "," + uiNode("Deco") + "," + uiNode("Title") + "," +
                                   uiNode("Restart") + "," + uiNode("Resume") + "," +
                                   uiNode("Exit") + "," + uiNode("Settings") + "]}";

TEST(PausePopup, OpensAndClosesAtTimeScaleZeroAndLeavesItAtOne) {
  struct Case {
    // Whether to leave through ClickExit; otherwise the shared restart and resume handler is used.
    // That handler removes the pop-up, while the exit leaves it in the scene.
    bool exit;
    bool destroyed;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    stagetest::FileStage s;
    // Written before the scene is loaded, because the showcase's pausePopup field names this
    // template.
    s.writeTemplate("PausePopup", kPauseTemplate);
    s.loadScene(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Showcase", "tag": "ElementsComponentController", "components": [{"type": "RectNode"},
        {"type": "ElementsComponentController", "pausePopup": "PausePopup", "panelTransform": "Canvas/Showcase"}]}]})");
    s.frames(1);
    s.get<ElementsComponentController>("Canvas/Showcase").Pause();
    // Read before another frame runs: Pause() stops the clock itself, and the opening that follows
    // has to run on real time.
    EXPECT_EQ(s.world.clock().timeScale(), 0);
    s.frames(60);  // 1 s of real time, no game time
    // The new pop-up is a child of the object named by panelTransform and carries the template's
    // name, which gives this path.
    auto& popup = s.get<PausePopup>("Canvas/Showcase/PausePopup");
    EXPECT_NEAR(popup.fadeImage->color.a, 1, 1e-4);
    EXPECT_NEAR(s.find("Canvas/Showcase/PausePopup/Exit").node().localScale().y, 1, 1e-4);
    EXPECT_NEAR(popup.titleDeco->getComponent<engine::ui::RectNode>()->size().x, 920, 1e-3);
    EXPECT_EQ(popup.buttonSettings->color.a, 0);
    if (c.exit)
      popup.ClickExit();
    else
      popup.ClickRestart_Resume();
    s.frames(60);
    // Asked for in both cases: however the pop-up is left, time must run again.
    EXPECT_EQ(s.world.clock().timeScale(), 1);
    // Looked up by path, as the popup reference must not be used once the object may have been
    // destroyed.
    EXPECT_EQ(s.at("Canvas/Showcase/PausePopup") == nullptr, c.destroyed) << c.exit;
  }
}

}  // namespace
