// One recording per attempt: a new scene or a restart starts the memory's script afresh (its
// frames from 0, its header naming the scene and the random sequence), the file keeps the
// whole run, and the memory stays bounded however many attempts the run makes.
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace engine;

namespace {

ReplayHeader firstHeader() {
  ReplayHeader h;
  h.scene = "01_Title";
  h.seed = 7;
  return h;
}

// frames [from, to) of the run, one key press each
void play(InputRecorder& rec, int64_t from, int64_t to) {
  for (int64_t f = from; f < to; ++f) {
    rec.step(f, 1.f / 60.f);
    rec.record(f, InputEvent::keyEvent(Key::Space, f % 2 == 0));
    rec.endFrame();
  }
}

TEST(InputRecorderAttempts, ANewAttemptStartsAFreshRecordingAndTheFileKeepsTheWholeRun) {
  const std::string file = ::testing::TempDir() + "attempts_" + std::to_string(::getpid());
  InputRecorder rec(firstHeader());
  ASSERT_TRUE(rec.writeTo(file, nullptr));
  play(rec, 0, 30);
  Random r(99);
  r.nextUInt();
  const Random::State at = r.state();
  rec.beginAttempt("03_Stage", at);
  play(rec, 30, 40);
  rec.finish(39);

  // the memory: the attempt alone, numbered from its first frame, replayable on its own
  const std::string text = rec.text();
  EXPECT_EQ(rec.firstFrame(), 30);
  const auto header = readReplayHeader(text);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->scene, "03_Stage");
  EXPECT_EQ(header->seed, 7u);
  ASSERT_TRUE(header->random.has_value());
  EXPECT_EQ(*header->random, at);
  const InputScript attempt = InputScript::parse(text, "attempt");
  EXPECT_EQ(attempt.size(), 11u) << text;  // ten presses and the quit
  EXPECT_EQ(text.find("@10 "), std::string::npos) << "frames of the attempt only";
  EXPECT_NE(text.find("@9 quit"), std::string::npos) << text;
  EXPECT_NE(rec.before(35).find("@4 quit"), std::string::npos) << rec.before(35);

  // the file: the run from its start, one header, the run's own frame numbers
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string whole = all.str();
  std::filesystem::remove(file);
  EXPECT_EQ(readReplayHeader(whole)->scene, "01_Title");
  EXPECT_FALSE(readReplayHeader(whole)->random.has_value());
  EXPECT_EQ(InputScript::parse(whole, "run").size(), 41u);
  EXPECT_NE(whole.find("@39 key space up\n@39 quit\n"), std::string::npos) << whole;
  EXPECT_EQ(whole.find("# scene: 03_Stage"), std::string::npos);
}

TEST(InputRecorderAttempts, TheMemoryStaysBoundedOverManyAttemptsAndGrowsByASteadyStep) {
  InputRecorder rec(firstHeader());
  const size_t start = rec.capacity();
  EXPECT_LE(start, 2 * InputRecorder::kReserve);
  int64_t frame = 0;
  size_t most = 0;
  // a long attempt (about ten minutes of steering) grows by steps, never by doubling its whole
  InputEvent steer = InputEvent::pointer(640.25f, 1.f / 3.f);
  for (; frame < 36000; ++frame) {
    const size_t before = rec.capacity();
    rec.record(frame, steer);
    rec.record(frame, steer);
    if (rec.capacity() != before) {
      EXPECT_LE(rec.capacity(), before + InputRecorder::kReserve + 4096) << "at frame " << frame;
    }
  }
  EXPECT_GT(rec.capacity(), 2 * InputRecorder::kReserve) << "the long attempt needed more";
  // then many short ones: each starts from the reserve again
  for (int attempt = 0; attempt < 300; ++attempt) {
    rec.beginAttempt("03_Stage", Random(attempt).state());
    play(rec, frame, frame + 600);
    frame += 600;
    most = std::max(most, rec.capacity());
  }
  EXPECT_LE(most, 2 * InputRecorder::kReserve);
  EXPECT_LT(rec.text().size(), 64u << 10) << "the memory holds the last attempt only";
}

}  // namespace
