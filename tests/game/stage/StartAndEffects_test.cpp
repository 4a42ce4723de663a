// The start menu's choices, the reload of the whole stage, the spark pool and the pop-up of
// added time.
#include "../StageFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Spark.h"
#include "game/stage/FloatingScore.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Restart.h"
#include "game/stage/SceneManager.h"
#include "game/stage/StartMenu.h"
#include "game/stage/TimerManager.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace shmup;

namespace {

// ---- start menu

const char* kStartScreen = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Start", "components": [ { "type": "StartMenu", "fireMode": "Canvas/Start/Fire",
        "secondaryWeapon": "Canvas/Start/Secondary", "timerToggle": "Canvas/Start/Timer", "arsenal": "Ship" } ],
      "children": [
        { "name": "Fire", "components": [ { "type": "RectNode" },
            { "type": "Dropdown", "options": ["forever", "auto", "charge"] } ] },
        { "name": "Secondary", "components": [ { "type": "RectNode" },
            { "type": "Dropdown", "options": ["missile", "spare"] } ] },
        { "name": "Timer", "components": [ { "type": "RectNode" }, { "type": "Toggle", "isOn": false } ] } ] },
    { "name": "Game", "children": [
      { "name": "Clock", "components": [ { "type": "RectNode" }, { "type": "Text" } ] },
      { "name": "Bars", "children": [
        { "name": "Bar", "components": [ { "type": "RectNode" }, { "type": "Slider" } ] } ] } ] },
    { "name": "Pause" }, { "name": "Win" }, { "name": "Over" } ] },
  { "name": "Ship", "components": [ { "type": "Arsenal", "fireButtonDown": "fireForever",
      "chargin_shot": [ { "chargeBar": "Canvas/Game/Bars/Bar" } ],
      "secondaryWeapons": [ { "energyCost": 1 }, { "energyCost": 1 } ] } ] },
  { "name": "Manager", "components": [
      { "type": "SceneManager", "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game",
        "pauseScreen": "Canvas/Pause", "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over",
        "initialSceneStatus": "WaitingStart" },
      { "type": "TimerManager", "timer": 45, "timerText": "Canvas/Game/Clock" } ] } ] })";

// Every case starts from a freshly loaded menu scene, so no choice from an earlier press can leak
// into the next.
struct StartScreen : stagetest::StageWorld {
  void press(int fireMode, int secondary, bool timer) {
    load(kStartScreen);
    // One frame runs before the choices are set, so they are made on a scene that is already
    // running and not in the middle of loading.
    frames(1);
    component<engine::ui::Dropdown>("Canvas/Start/Fire").setValue(fireMode);
    component<engine::ui::Dropdown>("Canvas/Start/Secondary").setValue(secondary);
    component<engine::ui::Toggle>("Canvas/Start/Timer").setIsOn(timer);
    // The handler is called directly, not through a simulated click, and no frame follows. What a
    // test reads right after press is therefore the work of StartButton alone.
    component<StartMenu>("Canvas/Start").StartButton();
  }
};

TEST(StartMenu, ThePressAppliesTheChoicesShowsTheirDisplaysAndStartsPlay) {
  struct Row {
    // Both numbers are option indices in the scene's dropdowns: fireMode 0 to 2 is forever, auto,
    // charge, and secondary 0 or 1 is missile, spare. The secondary index is expected to arrive
    // unchanged in the arsenal.
    int fireMode, secondary;
    bool timer;
    FireButtonDown mode;
    bool barsShown;
  };
  // Only the charge mode needs its bars, so the last row alone expects them. The first row matches
  // the mode already in the scene's Arsenal, while the other two prove that the press changes it.
  for (Row r : {Row{0, 0, false, FireButtonDown::fireForever, false},
                Row{1, 1, true, FireButtonDown::autofire, false},
                Row{2, 1, true, FireButtonDown::chargeShot, true}}) {
    StartScreen s;
    s.press(r.fireMode, r.secondary, r.timer);
    SCOPED_TRACE(::testing::Message() << "fire mode " << r.fireMode << ", timer " << r.timer);
    Arsenal& arsenal = s.component<Arsenal>("Ship");
    EXPECT_EQ(arsenal.fireButtonDown, r.mode);
    EXPECT_EQ(arsenal.secondaryWeaponSelected, r.secondary);
    // the bars are shown before the first frame of play
    EXPECT_EQ(s.at("Canvas/Game/Bars")->activeSelf(), r.barsShown);
    EXPECT_EQ(s.component<TimerManager>("Manager").useTimer, r.timer);
    EXPECT_EQ(s.at("Canvas/Game/Clock")->activeSelf(), r.timer);
    // The clock must read 45 even in the row where the timer is off and the clock hidden, so its
    // text does not depend on the toggle. No frame has run since the press, so nothing has been
    // counted down yet.
    EXPECT_EQ(s.component<engine::ui::Text>("Canvas/Game/Clock").text, "45");
    SceneManager& manager = s.component<SceneManager>("Manager");
    EXPECT_EQ(manager.currentSceneStatus, SceneStatus::Playing);
    EXPECT_FALSE(s.at("Canvas/Start")->activeSelf());
    EXPECT_TRUE(s.at("Canvas/Game")->activeSelf());
  }
}

TEST(StartMenu, AsksForTheInterstitialThenHidesTheBannerAndLogsItsClosing) {
  // The capture is made before the scene loads, so it also holds the ad messages logged ahead of
  // the press. That is why the checks below look at the end of the list and not at its start.
  engine::log::Capture log;
  StartScreen s;
  s.press(0, 0, false);
  std::vector<std::string> ads;
  // Calling rfind with position 0 can match only at the very start, which makes it a prefix test.
  // Other log lines are dropped, so the order of the ad calls can be read from the list directly.
  for (auto& r : log.records())
    if (r.msg.rfind("ads: ", 0) == 0) ads.push_back(r.msg);
  // This has to be an ASSERT: with fewer than two entries, size() - 2 would wrap around and index
  // far outside the vector.
  ASSERT_GE(ads.size(), 4u);
  EXPECT_EQ(ads[ads.size() - 2], "ads: show interstitial");
  EXPECT_EQ(ads.back(), "ads: hide banner");
  // the house interstitial closes by itself; play went on meanwhile
  s.frames(60 * 6);
  // The trailing space belongs to the expected message. The count of exactly one covers the whole
  // run since the capture began, so a second closing report would fail here.
  EXPECT_EQ(log.count("Interstitial closed -> Resume Game "), 1);
  EXPECT_EQ(s.component<SceneManager>("Manager").currentSceneStatus, SceneStatus::Playing);
}

// ---- reloading the whole stage

struct ContentDir {
  // Gives a test its own content root on disk for as long as the object lives. The process id
  // separates test programs running side by side, and the serial number separates several
  // instances within one process.
  ContentDir() {
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("stage_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    // The old root must be read before setRoot replaces it, because the destructor puts it back
    // for the tests that follow.
    previous = engine::content::root();
    engine::content::setRoot(dir.string());
  }
  ~ContentDir() {
    // The root is restored before the directory is deleted, so the engine is never left pointing
    // at a folder that is gone.
    engine::content::setRoot(previous);
    std::filesystem::remove_all(dir);
  }
  void scene(const std::string& name, const std::string& json) {
    // The stream is a temporary that closes at the end of the statement, so the file is completely
    // written before a later loadNow reads it.
    std::ofstream(dir / "scenes" / (name + ".json")) << json;
  }
  std::filesystem::path dir;
  std::string previous;
};

TEST(RestartGame, ReloadsTheActiveSceneByNameWithEverythingMadeAnew) {
  stagetest::StageWorld s;
  ContentDir content;
  content.scene("Reloaded", R"({ "objects": [
    { "name": "Screens", "children": [ { "name": "Start" }, { "name": "Game" }, { "name": "Pause" },
                                       { "name": "Win" }, { "name": "Over" } ] },
    { "name": "Manager", "components": [
      { "type": "SceneManager", "startScreen": "Screens/Start", "gameScreen": "Screens/Game",
        "pauseScreen": "Screens/Pause", "winScreen": "Screens/Win", "gameOverScreen": "Screens/Over",
        "initialSceneStatus": "WaitingStart" },
      { "type": "Restart" } ] } ] })");
  engine::log::Capture log;
  // The scene is loaded by name through the content root, not from a string as in the other tests,
  // because a reload needs a file it can read a second time.
  s.world.system<engine::Scenes>().loadNow("Reloaded");
  s.frames(1);
  SceneManager* before = SceneManager::in(engine::World::current());
  ASSERT_NE(before, nullptr);
  // The stage is started, paused and given a score so that it differs from a fresh one in every
  // respect checked later. Without this, a restart that did nothing could pass.
  before->StartScene();
  before->Pause(true);
  before->totalScore = 500;
  s.component<Restart>("Manager").RestartGame();
  // Read before any further frame, so the time scale must already be 1 when RestartGame returns.
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(log.contains("ads: show interstitial"));
  s.frames(2);
  // The manager is looked up again because the old pointer belongs to the scene that was replaced.
  // The pointers are not compared, since a new object may get the old address.
  SceneManager* after = SceneManager::in(engine::World::current());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->totalScore, 0);
  EXPECT_EQ(after->currentSceneStatus, SceneStatus::WaitingStart);
  EXPECT_TRUE(s.at("Screens/Start")->activeSelf());
  EXPECT_FALSE(s.at("Screens/Pause")->activeSelf());
  EXPECT_EQ(s.world.system<engine::Scenes>().activeName(), "Reloaded");
  // the interstitial outlives the scene that asked for it: its closing is still logged, once
  s.frames(60 * 6);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count("Interstitial closed -> Resume Game "), 1);
}

// ---- sparks

const char* kSparks = R"({ "objects": [
  { "name": "Manager", "components": [ { "type": "SceneManager", "sparksGarbage": "Pool" } ] },
  { "name": "Pool" },
  { "name": "Holder", "position": [5, 0, 0], "children": [
    { "name": "Spark", "position": [1, 0, 0], "components": [
      { "type": "ParticleSystem", "main": { "duration": 0.5, "loop": false } }, { "type": "Spark" } ] } ] } ] })";

struct SparkTest : stagetest::StageFixture {
  SparkTest() {
    load(kSparks);
    spark = &component<Spark>("Spark");  // already a root: it left its parent to play
  }
  // Both conditions matter: a spark that is merely switched off, or merely moved under the pool
  // while still active, does not count as returned.
  bool pooled() {
    return !spark->object().activeSelf() && spark->node().parent() == &at("Pool")->node();
  }
  Spark* spark = nullptr;
};

TEST_F(SparkTest, PlaysAtOnceThenWaitsInThePoolWhereItEnded) {
  // a new spark leaves its parent and plays at once
  EXPECT_EQ(spark->node().parent(), nullptr);
  EXPECT_TRUE(spark->object().activeSelf());
  EXPECT_TRUE(spark->myParticleSystem->isPlaying());
  // The particle duration of 0.5 seconds is 30 frames at 60 per second. Checking after 29 and
  // again after 31 leaves the exact boundary frame open to rounding of the summed frame times.
  frames(29);
  EXPECT_FALSE(pooled());
  frames(2);
  EXPECT_TRUE(pooled());
  // Holder stands at x 5 and the spark at 1 inside it, which makes 6 in the world. That value has
  // to survive both leaving the holder and joining the pool.
  EXPECT_NEAR(spark->node().position().x, 6, 1e-4);  // its world placement kept
}

TEST_F(SparkTest, TheReturnCountsFromTheLastStart) {
  frames(31);
  ASSERT_TRUE(pooled());
  spark->RecycleMe({0, 0, 9});
  EXPECT_EQ(spark->node().parent(), nullptr);
  EXPECT_EQ(spark->node().position(), engine::vec3(0, 0, 9));
  frames(18);
  // The second start comes 18 frames into the first run. If the first countdown still held, the
  // spark would go back 12 frames later, well within the 25 that follow. Counted from the second
  // start, 25 frames are too few and 31 are enough.
  spark->RecycleMe({0, 0, 3});  // taken again before it went back
  frames(25);
  EXPECT_FALSE(pooled());
  frames(6);
  EXPECT_TRUE(pooled());
}

TEST_F(SparkTest, AtTimeScaleZeroItStaysOutUntilPlayResumes) {
  engine::Time::setTimeScale(0);
  // These 120 frames are four times the spark's playing time, so a return measured in real time
  // and not in scaled time would show up here.
  frames(120);
  EXPECT_FALSE(pooled());
  engine::Time::setTimeScale(1);
  frames(31);
  EXPECT_TRUE(pooled());
}

// ---- pop-up placement

TEST(FloatingScorePlace, PopUpsStackAboveOneAnotherStayOnTheScreenAndUnderTheTopBand) {
  stagetest::StageWorld s;
  // Builds the JSON of one pop-up. The name is used twice, for the object and inside the path to
  // its own label, so the two must stay in step.
  auto popup = [](const char* name) {
    return std::string(R"({ "name": ")") + name + R"(", "components": [
        { "type": "RectNode", "sizeDelta": [360, 60] }, { "type": "Animation", "clip": "StagePopup" },
        { "type": "FloatingScore", "myText": "Canvas/Popups/)" +
           name + R"(/Label", "lift": 20,
          "topMargin": 150 } ],
      "children": [{ "name": "Label", "components": [
        { "type": "RectNode", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Text", "text": "", "fontSize": 38 } ] }] })";
  };
  s.load(R"({ "objects": [{ "name": "Canvas", "components": [
      { "type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5 } ],
    "children": [{ "name": "Popups", "components": [{ "type": "RectNode", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0] }], "children": [)" +
         popup("A") + "," + popup("B") + "," + popup("C") + "]}]}]}");
  s.world.system<engine::ui::UISystem>().setScreenSize({720, 1280});
  s.frames(1);
  auto& area = s.get<engine::ui::RectNode>("Canvas/Popups");
  // Pixels per canvas unit, measured from the laid-out area. Sizes from the scene, such as the
  // lift, the height and the top margin, are multiplied by it before being compared with screen
  // positions.
  const float scale = area.screenRect().width() / area.rect().width();
  auto place = [&](const char* name, const char* text, engine::vec2 at) {
    auto& p = s.get<FloatingScore>(std::string("Canvas/Popups/") + name);
    p.object().setActive(false);  // taken from the pool, placed, shown: as the stage shows one
    // The text is set before Place so that the width of the new words is already there when the
    // position is chosen.
    p.SetText(text);
    p.Place(at);
    p.object().setActive(true);
    s.frames(1);
    return p.node().position();
  };
  // two figures at one spot: the second above the first, not over it
  const engine::vec3 a = place("A", "5000", {360, 600});
  EXPECT_NEAR(a.x, 360, 1e-3);
  // The pop-up's lift of 20 raises it above the requested point: at a scale of 1, a request at 600
  // ends at 620.
  EXPECT_NEAR(a.y, 600 + 20 * scale, 1e-3);
  const engine::vec3 b = place("B", "5000", {360, 600});
  // Each pop-up is 60 units high, so centres at least 60 apart cannot overlap. At a scale of 1, B
  // must stand at 680 or higher.
  EXPECT_GE(b.y - a.y, 60 * scale - 1e-3);
  // a pick-up's name at the right edge keeps its last letter on the screen
  auto& text = s.get<engine::ui::Text>("Canvas/Popups/C/Label");
  const engine::vec3 c = place("C", "POWER UP", {715, 300});
  // The position is the middle of the text, so half its width reaches to the right. Asked for at
  // 715, only 5 pixels remain before the edge at 720, and the pop-up has to move left.
  EXPECT_LE(c.x + 0.5f * text.preferredWidth() * scale, 720);
  // and one asked for in the top band comes down under it
  const engine::vec3 d = place("C", "1UP", {200, 1275});
  // Half the height, 30, is added to get the top edge. At a scale of 1 the band begins at 1280 -
  // 150 = 1130, so the centre may be at most 1100 although 1275 was asked for.
  EXPECT_LE(d.y + 30 * scale, 1280 - 150 * scale + 1e-3);
}

// ---- added time

const char* kTimeBonus = R"({ "objects": [
  { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Game", "children": [
      { "name": "Clock", "components": [ { "type": "RectNode" }, { "type": "Text" } ] } ] },
    { "name": "Start" }, { "name": "Pause" }, { "name": "Win" }, { "name": "Over" }, { "name": "Popups" } ] },
  { "name": "Pool", "children": [
    { "name": "Popup", "active": false, "components": [ { "type": "RectNode" }, { "type": "Text" },
      { "type": "FloatingScore", "myText": "Pool/Popup" } ] } ] },
  { "name": "Manager", "components": [
    { "type": "SceneManager", "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game",
      "pauseScreen": "Canvas/Pause", "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over",
      "gameSceneTransform": "Canvas/Popups", "scoreGarbage": "Pool", "initialSceneStatus": "Playing" },
    { "type": "TimerManager", "useTimer": true, "timer": 30, "timerText": "Canvas/Game/Clock" } ] } ] })";

TEST(GainTime, AddsTheSecondsAndShowsThemRoundedOneUnitBelow) {
  // The rows pin down the label's format: a half rounds up, so 2.5 shows 3, a small bonus still
  // shows as 0, and thousands get a comma.
  for (auto [added, shown] : {std::pair{5.f, "+ 5 seconds"},
                              {2.5f, "+ 3 seconds"},
                              {0.4f, "+ 0 seconds"},
                              {1234.f, "+ 1,234 seconds"}}) {
    stagetest::StageWorld s;
    s.load(kTimeBonus);
    s.frames(1);
    TimerManager& timer = s.component<TimerManager>("Manager");
    const engine::vec3 enemy{2, 3, 0};
    timer.GainTime(added, enemy);
    // Only the label is rounded; the bonus itself keeps its fraction, as the 2.5 and 0.4 rows
    // show.
    EXPECT_FLOAT_EQ(timer.timeBonus, added);
    // Finding it at this path shows that the pop-up has left Pool for the transform the manager
    // names as gameSceneTransform.
    engine::SceneObject* popup = s.at("Canvas/Popups/Popup");
    ASSERT_NE(popup, nullptr) << added;
    EXPECT_EQ(s.component<engine::ui::Text>("Canvas/Popups/Popup").text, shown);
    // One unit below is measured in the world before projection: the enemy at (2, 3, 0) gives the
    // point (2, 2, 0), which is then turned into screen pixels.
    const engine::vec3 expected =
        engine::Camera::mainCamera()->worldToScreenPoint(enemy - engine::vec3(0, 1, 0));
    EXPECT_NEAR(popup->node().position().x, expected.x, 1e-3) << added;
    EXPECT_NEAR(popup->node().position().y, expected.y, 1e-3) << added;
    // the countdown counts the bonus from the next frame on
    s.frames(1);
    // The time left is capped at the starting 30 seconds. Even the smallest bonus, 0.4, outweighs
    // one frame of 1/60 second, so each row ends at 30, where a lost bonus would leave slightly
    // less.
    EXPECT_NEAR(timer.timeLeft, std::min(30.f, 30.f + added - 1.f / 60), 1e-3) << added;
  }
}

// ---- sound-effects volume

TEST(AudioFXVolume, TheSourceTakesTheStageVolumeWhereverItStandsInTheScene) {
  // Both orders of the two objects are loaded, so the result must not depend on whether the
  // manager exists before the source does.
  for (bool before : {true, false}) {
    stagetest::StageWorld s;
    const std::string source =
        R"({ "name": "Gun", "components": [ { "type": "AudioSource", "volume": 1 },
                                                                   { "type": "AudioFXVolume" } ] })";
    const std::string manager =
        R"({ "name": "Manager", "components": [ { "type": "SceneManager", "audioEffectsVolume": 0.25 } ] })";
    s.load("{ \"objects\": [" + (before ? source + "," + manager : manager + "," + source) + "] }");
    s.frames(1);
    // The source is authored at volume 1, so a reading of 0.25 can only come from the manager's
    // setting.
    EXPECT_FLOAT_EQ(s.component<engine::AudioSource>("Gun").volume(), 0.25f)
        << (before ? "source first" : "manager first");
  }
}

}  // namespace
