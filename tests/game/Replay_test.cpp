// Recorded runs: a stage flown by the autopilot through a restart in place, a reload and a
// change of scene, recorded as it goes, replays from its script alone to the same final state.
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which then fails the caller's search or
// header check.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Recording and playback both start from these options, so a test sets only what differs. No frame
// limit is set here: a run needs one from the test or a quit in its input.
engine::app::Options stageOptions() {
  engine::app::Options o;
  o.headless = true;
  o.seed = 7;
  o.content = std::string(SHMUP_SOURCE_DIR) + "/content";
  o.scene = "TestStage";
  return o;
}

// The runner is gone when this returns, so a recording it wrote can be read or played next. The
// dump covers the scene active at the end, which need not be the one the run started in.
std::string runToEnd(const engine::app::Options& o) {
  engine::app::Runner runner(o);
  EXPECT_TRUE(runner.start()) << runner.error();
  while (runner.frame()) {
  }
  runner.finish();
  return engine::dumpWorld(runner.world(), runner.world().system<engine::Scenes>().activeName())
      .dump();
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
    dir_ = fs::temp_directory_path() /
           ("shmup-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed in the name can repeat from one run to the next, so leftovers are cleared before
    // the folder is made.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Replay, AnAutopilotRunReplaysFromItsRecordingToTheSameDump) {
  {
    std::ofstream s(file("script.txt"));
    s << "@1 click Canvas/Start/StartButton\n"
         "@150 call Manager SceneManager.Restart\n"  // a restart in place
         "@230 call Manager Restart.RestartGame\n"   // the scene loaded again
         "@233 click Canvas/Start/StartButton\n"
         "@330 call Manager SceneManager.GameOver\n"
         "@340 click Canvas/GameOver/Stages\n";  // on to another scene
  }
  engine::app::Options rec = stageOptions();
  // Both the pilot and the script drive this run. The playback below has neither, so whatever they
  // did must come out of run.txt.
  rec.autopilot = true;
  rec.input = file("script.txt");
  rec.record = file("run.txt");
  // Frames count from 0, so 420 of them end with frame 419, where the recording must hold its
  // quit.
  rec.frames = 420;
  std::string recorded = runToEnd(rec);

  std::string text = readFile(file("run.txt"));
  auto header = engine::readReplayHeader(text);
  ASSERT_TRUE(header) << text.substr(0, 200);
  EXPECT_EQ(header->scene, "TestStage");
  EXPECT_EQ(header->seed, 7u);
  EXPECT_NE(text.find("@419 quit"), std::string::npos) << "the replay ends where the run did";

  engine::app::Options play = stageOptions();
  play.input = file("run.txt");
  std::string replayed = runToEnd(play);
  // Two runs that both stopped early could still match, so the dump must also show that all 420
  // frames were run.
  EXPECT_NE(recorded.find("\"frame\":420"), std::string::npos);
  EXPECT_EQ(recorded.find("\"scene\":\"TestStage\""), std::string::npos)
      << "the run should have left the stage";
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole world
  // dumps.
  EXPECT_TRUE(recorded == replayed) << "the replay ends in another state than the run";
}

TEST_F(Replay, ARunCutShortLeavesItsRecordingWholeUpToItsLastFrame) {
  engine::app::Options rec = stageOptions();
  rec.autopilot = true;
  rec.record = file("cut.txt");
  std::string atCut;
  {
    engine::app::Runner runner(rec);
    ASSERT_TRUE(runner.start()) << runner.error();
    // the pilot presses START at 1.5 s, then steers every frame
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(runner.frame());
    atCut = engine::dumpWorld(runner.world(), "TestStage").dump();
    // no finish(): the file must already hold every frame, as after a crash
    std::string text = readFile(file("cut.txt"));
    EXPECT_NE(text.find("\n@149 axis Horizontal"), std::string::npos);
    EXPECT_EQ(text.find("quit"), std::string::npos);
  }
  engine::app::Options play = stageOptions();
  play.input = file("cut.txt");
  // The cut recording has no quit line, so the playback has to be stopped by count, after the same
  // 150 frames.
  play.frames = 150;
  EXPECT_TRUE(runToEnd(play) == atCut) << "the replay of the cut recording ends elsewhere";
}

TEST_F(Replay, ARecordingPlaysBackInsideARunningGameAndTheGameStartsAfresh) {
  engine::app::Options rec = stageOptions();
  rec.autopilot = true;
  rec.record = file("watch.txt");
  rec.frames = 120;
  std::string recorded = runToEnd(rec);

  engine::app::Options o = stageOptions();
  // A different scene from the recorded one, so the checks can tell the playback's stage from the
  // game that comes back after it.
  o.scene = "WaveStage";
  engine::app::Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  ASSERT_TRUE(runner.frame());
  // the UI-kit mode turned on in the game holds through the playback and after it
  runner.world().system<engine::Application>().setUiKit(true);
  runner.world().system<engine::Application>().playReplay(file("watch.txt"));
  std::string atEnd;
  // The recording is 120 frames long; the bound of 400 only ends the loop if no quit arrives, and
  // then atEnd stays empty and the comparison fails.
  for (int i = 0; i < 400 && atEnd.empty(); ++i) {
    ASSERT_TRUE(runner.frame());
    ASSERT_TRUE(runner.playingBack()) << "frame " << i;
    EXPECT_TRUE(runner.world().system<engine::Application>().playingBack());
    EXPECT_TRUE(runner.world().system<engine::Application>().uiKit()) << "frame " << i;
    // The recorded quit ends the playback, not the game: frame() still returns true. The dump has
    // to be taken on this very frame, as the next one brings WaveStage back.
    if (runner.world().system<engine::Input>().quitRequested())
      atEnd = engine::dumpWorld(runner.world(), "TestStage").dump();
  }
  EXPECT_TRUE(atEnd == recorded) << "the playback ends in another state than the run";
  ASSERT_TRUE(runner.frame());
  EXPECT_FALSE(runner.playingBack());
  EXPECT_EQ(runner.world().system<engine::Scenes>().activeName(), "WaveStage");
  EXPECT_TRUE(runner.world().system<engine::Application>().uiKit());
}

TEST_F(Replay, SaveReplayOnThePauseScreenWritesTheRunUpToThePressBesideTheStore) {
  {
    std::ofstream s(file("script.txt"));
    s << "@1 click Canvas/Start/StartButton\n"
         "@60 call Manager SceneManager.Pause true\n"
         "@100 click Canvas/Pause/SaveReplay\n";
  }
  engine::app::Options o = stageOptions();
  o.autopilot = true;
  o.input = file("script.txt");
  o.savePath = file("store/save.db");
  std::string beforePress;
  {
    engine::app::Runner runner(o);
    ASSERT_TRUE(runner.start()) << runner.error();
    // These are frames 0 to 99, so the dump shows the world just before the press on frame 100.
    // The saved replay must end in that state, without the press itself.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(runner.frame());
    beforePress = engine::dumpWorld(runner.world(), "TestStage").dump();
    ASSERT_TRUE(runner.frame());
    engine::SceneObject* button = engine::findByPath(runner.world(), "Canvas/Pause/SaveReplay");
    ASSERT_TRUE(button);
    engine::Json fields = engine::dumpWorld(runner.world(), "")["objects"];
    std::string label;
    for (const auto& obj : fields)
      if (obj["path"] == "Canvas/Pause/SaveReplay/Label")
        label = obj["components"][1]["fields"]["text"].get<std::string>();
    EXPECT_EQ(label, "Replay saved");
  }
  std::vector<fs::path> saved;
  for (auto& e : fs::directory_iterator(dir_ / "store" / "replays")) saved.push_back(e.path());
  ASSERT_EQ(saved.size(), 1u);
  std::string name = saved[0].filename().string();
  // "_TestStage.replay" is 17 characters long, so it must start 17 from the end. The length test
  // comes first because the subtraction is unsigned: for a name of 16 characters it would wrap to
  // npos and equal a failed find.
  EXPECT_TRUE(name.size() > 20 && name.find("_TestStage.replay") == name.size() - 17) << name;

  engine::app::Options play = stageOptions();
  play.input = saved[0].string();
  EXPECT_TRUE(runToEnd(play) == beforePress) << "the saved replay ends elsewhere than the run";
}

TEST_F(Replay, AFileThatIsNoRecordingOrNamesNoSceneIsRefusedAndTheGameGoesOn) {
  struct Case {
    const char* text;
    const char* said;
  };
  // The first text lacks the recording's header lines; the second has them but names a path
  // outside the content as its scene.
  const Case cases[] = {
      {"@0 key a down\n", "it is not an input recording"},
      {"# shmup input recording\n# scene: ../../etc/passwd.json\n@0 quit\n",
       "which is no scene of this game"},
  };
  engine::app::Options o = stageOptions();
  o.log = file("log.txt");
  {
    engine::app::Runner runner(o);
    ASSERT_TRUE(runner.start()) << runner.error();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // playReplay is asked for it. Opening it again replaces the previous case's text.
      std::ofstream(file("bad.replay")) << c.text;
      runner.world().system<engine::Application>().playReplay(file("bad.replay"));
      ASSERT_TRUE(runner.frame());
      EXPECT_FALSE(runner.playingBack());
      EXPECT_EQ(runner.world().system<engine::Scenes>().activeName(), "TestStage");
    }
  }
  // Read after the runner is gone, so its log is complete.
  std::string log = readFile(file("log.txt"));
  for (const Case& c : cases) EXPECT_NE(log.find(c.said), std::string::npos) << log;
}

TEST_F(Replay, TheRankPageShowsTheSavedReplaysNewestFirstAndPlaysTheOneShown) {
  engine::app::Options o = stageOptions();
  o.scene = "16_Rank";
  o.savePath = file("store/save.db");
  fs::create_directories(dir_ / "store" / "replays");
  // The older name is written first, so showing them in order of writing would fail. Both files
  // name TestStage inside, so the WaveStage caption below can only come from the file name.
  for (const char* name : {"2026-01-02_10-00-00_TestStage", "2026-03-04_21-30-15_WaveStage"})
    std::ofstream(dir_ / "store" / "replays" / (std::string(name) + ".replay"))
        << "# shmup input recording\n# scene: TestStage\n@0 quit\n";
  engine::app::Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  ASSERT_TRUE(runner.frame());
  // Dumps the world anew on each call, so it gives the text as it is now. The fallback matches
  // none of the expected captions, so a missing label fails the test.
  auto caption = [&] {
    engine::Json d = engine::dumpWorld(runner.world(), "")["objects"];
    for (const auto& obj : d)
      if (obj["path"] == "Canvas/Replays/Caption")
        for (const auto& c : obj["components"])
          if (c["type"] == "Text") return c["fields"]["text"].get<std::string>();
    return std::string("(no caption)");
  };
  EXPECT_EQ(caption(), "2026-03-04 21:30 WaveStage");
  engine::SceneObject* watch = engine::findByPath(runner.world(), "Canvas/Replays/Watch");
  ASSERT_TRUE(watch);
  EXPECT_TRUE(watch->activeSelf());
  ASSERT_TRUE(runner.world().system<engine::ui::UISystem>().click(
      *engine::findByPath(runner.world(), "Canvas/Replays/Next")));
  // No frame is run after the click, so the click itself must have changed the caption.
  EXPECT_EQ(caption(), "2026-01-02 10:00 TestStage");
  ASSERT_TRUE(runner.world().system<engine::ui::UISystem>().click(*watch));
  // The click only leaves a request; it is read here, before the next frame takes it up and starts
  // the playback.
  EXPECT_NE(runner.world().system<engine::Application>().replayRequested().find(
                "2026-01-02_10-00-00_TestStage.replay"),
            std::string::npos);
  ASSERT_TRUE(runner.frame());
  EXPECT_TRUE(runner.playingBack());
  EXPECT_EQ(runner.world().system<engine::Scenes>().activeName(), "TestStage");
}

}  // namespace
