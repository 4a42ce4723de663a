// What an uploaded recording must be before it is queued, and how a replay's final state is
// held against the claim.
#include "server/Verify.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace server::verify {
namespace {

// Checks the two gates an uploaded run passes, with no server or game running. readRecording takes
// the text of a recording and returns its facts, or nothing and a reason; readDump draws the
// outcome from a replay's final state, and judge compares that outcome with the claim. The tests
// feed them text built here: this header with different event lines, and state dumps from dumpOf.
const std::string kHeader =
    "# shmup input recording\n# scene: 04_StageStart\n# seed: 7\n# step: 0.016666668\n"
    "# physics-step: 0.02\n# size: 1280x720\n";

TEST(Recordings, OnlyAFinishedRunOfPlayerInputIsTaken) {
  struct Case {
    std::string text;
    const char* problem;  // nullptr: taken
  } cases[] = {
      {kHeader + "@90 pointer 640 236\n@90 pointer-button 0 down\n@120 quit\n", nullptr},
      {kHeader + "@0 key space down # a comment\n@5 axis Horizontal 0.5\n@9 quit\n", nullptr},
      {"@0 key space down\n@9 quit\n", "no recording header"},
      {kHeader + "@10 click Canvas/Start/StartButton\n@20 quit\n", "not a player's input"},
      {kHeader + "@10 call Stage/Manager SceneManager.Win\n@20 quit\n", "not a player's input"},
      {kHeader + "@t=2.5 key space down\n@20 quit\n", "frames by number"},
      {kHeader + "@10 key space down\n", "no closing quit"},
      {kHeader + "@10 quit\n@11 key space down\n", "after the closing quit"},
      {kHeader + "@10 key space down\n@5 quit\n", "frames go back"},
      {kHeader + "@10 key nosuchkey down\n@20 quit\n", "does not read"},
      {kHeader + "@10 key space down\x01\n@20 quit\n", "control characters"},
      {kHeader + "@999999 quit\n", "at most"},
      {"# shmup input recording\n# scene: ../../etc/passwd\n@1 quit\n", "names no scene"},
  };
  for (const Case& c : cases) {
    std::string why;
    // The limit of 100000 frames lies far above the other cases, so only the quit at frame 999999
    // is refused for length.
    auto facts = readRecording(c.text, 100000, &why);
    if (!c.problem) {
      ASSERT_TRUE(facts) << c.text << why;
      EXPECT_EQ(facts->scene, "04_StageStart");
      EXPECT_EQ(facts->seed, 7u);
    } else {
      EXPECT_FALSE(facts) << c.text;
      EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
  }
}

// Builds the part of a final state that the verdict rests on. The SceneManager fields name the win
// and game over screens by path, and each screen's active flag tells which one was shown. The time
// is fixed at 208.26667 s, so only the claimed time varies between cases.
std::string dumpOf(const std::string& status, bool winShown, bool overShown, int score) {
  return nlohmann::json{
      {"frame", 100},
      {"time", 208.26667},
      {"scene", "04_StageStart"},
      {"objects",
       {{{"path", "Manager"},
         {"active", true},
         {"components",
          {{{"type", "SceneManager"},
            {"fields",
             {{"currentSceneStatus", status},
              {"totalScore", score},
              {"winScreen", "Canvas/Win"},
              {"gameOverScreen", "Canvas/GameOver"}}}}}}},
        {{"path", "Canvas/Win"}, {"active", winShown}, {"components", nlohmann::json::array()}},
        {{"path", "Canvas/GameOver"},
         {"active", overShown},
         {"components", nlohmann::json::array()}}}}}
      .dump();
}

TEST(Replays, TheFinalStateMustBeTheClaim) {
  RunClaim claim;
  claim.result = "win";
  claim.score = 26930;
  claim.timeMs = 208267;
  struct Case {
    std::string dump;
    int64_t claimedScore, claimedMs;
    const char* problem;
  } cases[] = {
      {dumpOf("sceneEnd", true, false, 26930), 26930, 208267, nullptr},
      {dumpOf("sceneEnd", true, false, 26930), 26930, 208290, nullptr},  // within a frame
      {dumpOf("sceneEnd", true, false, 26930), 99999, 208267, "scored 26930, not 99999"},
      {dumpOf("sceneEnd", false, true, 26930), 26930, 208267, "a game over, not in a win"},
      {dumpOf("Playing", false, false, 26930), 26930, 208267, "did not reach the stage's end"},
      {dumpOf("sceneEnd", true, false, 26930), 26930, 100000, "lasted 208.267 s, not 100.000"},
  };
  for (const Case& c : cases) {
    std::string why;
    auto outcome = readDump(c.dump, &why);
    // Each dump has to read well, even in the cases to be refused; the disagreement is for judge
    // to find.
    ASSERT_TRUE(outcome) << why;
    // Only score and time change from case to case while the claimed result stays a win. The game
    // over case therefore fails on the screen shown, although its status is sceneEnd too.
    claim.score = c.claimedScore;
    claim.timeMs = c.claimedMs;
    auto problem = judge(*outcome, claim);
    if (!c.problem)
      EXPECT_FALSE(problem) << *problem;
    else
      EXPECT_TRUE(problem && problem->find(c.problem) != std::string::npos)
          << (problem ? *problem : "accepted");
  }
  std::string why;
  // Valid JSON without a SceneManager is refused with its own reason, apart from text that does
  // not parse at all.
  EXPECT_FALSE(readDump(R"({"objects": []})", &why));
  EXPECT_NE(why.find("did not end in a stage"), std::string::npos);
  EXPECT_FALSE(readDump("not json", &why));
}

}  // namespace
}  // namespace server::verify
