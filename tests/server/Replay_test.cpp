// Runs proven by replay, end to end: the pilot's real win is verified and put on the board;
// the same recording with its score edited, one input line changed, or other content is
// refused with the reason; a worker killed mid-replay loses and doubles nothing.
#include "ServerHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace servertest {
namespace {

using nlohmann::json;

/// Polls the run until its verdict (or `seconds` pass).
json verdict(Server& s, const std::string& token, const json& run, int seconds) {
  json state;
  for (int i = 0; i < seconds * 4; ++i) {
    state = s.call("GET", "/v1/runs/" + run.dump(), std::nullopt, token).body;
    if (state.value("status", "") == "verified" || state.value("status", "") == "refused")
      return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return state;
}

TEST(ProvenRuns, ARealWinIsVerifiedAndForgeriesAreRefused) {
  const WinRun& win = winRun();
  ASSERT_FALSE(win.recording.empty());
  ASSERT_GT(win.score, 0);
  TempDir dir;
  std::string db = dir.path + "/service.db";
  Server s(db);
  std::string token = s.signUp(uniqueName("Winner"));

  json genuine = uploadOf(win, uniqueName("genuine"));
  json forgedScore = uploadOf(win, uniqueName("score"));
  forgedScore["score"] = win.score + 1000;
  // one input line changed: the press on the start button becomes a release, so the stage
  // never starts (a steer changed for one frame may well end the same: the pilot steers again)
  json changedLine = uploadOf(win, uniqueName("line"));
  std::string text = win.recording;
  size_t at = text.find(" pointer-button 0 down");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 22, " pointer-button 0 up");
  changedLine["recording"] = text;
  json otherContent = uploadOf(win, uniqueName("content"));
  otherContent["contentHash"] = std::string(64, '0');

  Reply refusedAtOnce = s.call("POST", "/v1/runs", otherContent, token);
  EXPECT_EQ(refusedAtOnce.status, 422);
  EXPECT_NE(refusedAtOnce.body.value("error", "").find("other content"), std::string::npos);

  std::vector<json> runs;
  for (const json* up : {&genuine, &forgedScore, &changedLine}) {
    Reply r = s.call("POST", "/v1/runs", *up, token);
    ASSERT_EQ(r.status, 202) << r.text;
    runs.push_back(r.body["run"]);
  }
  Process worker = startWorker(db, dir.path + "/worker.log", {"--jobs", "3"});
  json ok = verdict(s, token, runs[0], 900);
  json score = verdict(s, token, runs[1], 900);
  json line = verdict(s, token, runs[2], 900);
  EXPECT_EQ(ok["status"], "verified") << ok.dump() << worker.logText();
  EXPECT_EQ(score["status"], "refused") << score.dump();
  EXPECT_NE(score.value("reason", "").find("the replay scored " + std::to_string(win.score)),
            std::string::npos)
      << score.dump();
  EXPECT_EQ(line["status"], "refused") << line.dump();
  EXPECT_NE(line.value("reason", "").find("the replay"), std::string::npos) << line.dump();

  Reply board = s.call("GET", "/v1/boards/04_StageStart/normal", std::nullopt, token);
  ASSERT_EQ(board.status, 200);
  ASSERT_EQ(board.body["top"].size(), 1u) << board.text;
  EXPECT_EQ(board.body["top"][0]["score"], win.score);
  EXPECT_EQ(board.body["top"][0]["run"], runs[0]);
  EXPECT_EQ(s.call("GET", "/v1/boards/04_StageStart/normal?period=daily").body["top"].size(), 1u);
  Reply rec = s.call("GET", "/v1/runs/" + runs[0].dump() + "/recording");
  EXPECT_EQ(rec.text, win.recording);
}

TEST(ProvenRuns, AWorkerKilledMidReplayLosesAndDoublesNothing) {
  const WinRun& win = winRun();
  ASSERT_FALSE(win.recording.empty());
  TempDir dir;
  std::string db = dir.path + "/service.db";
  Server s(db);
  std::string token = s.signUp(uniqueName("Survivor"));
  json up = uploadOf(win, uniqueName("crash"));
  Reply acked = s.call("POST", "/v1/runs", up, token);
  ASSERT_EQ(acked.status, 202) << acked.text;
  const std::vector<std::string> lease = {"--lease-seconds", "3"};
  {
    Process worker = startWorker(db, dir.path + "/worker1.log", lease);
    for (int i = 0; i < 200; ++i) {
      if (s.call("GET", "/v1/runs/" + acked.body["run"].dump(), std::nullopt, token)
              .body.value("status", "") == "verifying")
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // well into the replay
    ASSERT_TRUE(worker.running()) << worker.logText();
    worker.kill9();
  }
  // the client did not hear back and uploads again: still the one run
  Reply retry = s.call("POST", "/v1/runs", up, token);
  EXPECT_EQ(retry.status, 200) << retry.text;
  EXPECT_EQ(retry.body["run"], acked.body["run"]);
  Process again = startWorker(db, dir.path + "/worker2.log", lease);
  json state = verdict(s, token, acked.body["run"], 900);
  EXPECT_EQ(state["status"], "verified") << state.dump() << again.logText();
  Reply board = s.call("GET", "/v1/boards/04_StageStart/normal");
  ASSERT_EQ(board.body["top"].size(), 1u) << board.text;
  EXPECT_EQ(board.body["top"][0]["run"], acked.body["run"]);
}

}  // namespace
}  // namespace servertest
