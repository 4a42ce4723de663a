// The same scene, seed and input give the same run: two headless runs of a busy scenario end
// in the same state, field for field.
#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

engine::Json runOnce(const std::string& dir) {
  engine::app::Options o;
  o.headless = true;
  o.frames = 240;
  o.seed = 42;
  o.content = std::string(SHMUP_SOURCE_DIR) + "/content";
  o.scene = dir + "/scene.json";
  if (std::filesystem::exists(dir + "/input.txt")) o.input = dir + "/input.txt";
  engine::app::Runner runner(o);
  EXPECT_TRUE(runner.start()) << runner.error();
  while (runner.frame()) {
  }
  engine::Json dump = engine::dumpWorld(runner.world(), "");
  return dump;
}

TEST(Determinism, TwoRunsOfTheSameInputEndAlike) {
  engine::app::registerEngineTypes();
  shmup::registerGameTypes();
  const std::string dir =
      std::string(SHMUP_SOURCE_DIR) + "/tests/game/scenarios/arsenal_fire_modes";
  if (!std::filesystem::exists(dir + "/scene.json")) GTEST_SKIP() << "no scenario to replay";
  engine::Json a = runOnce(dir);
  engine::Json b = runOnce(dir);
  ASSERT_GT(a["objects"].size(), 10u);
  EXPECT_EQ(a.dump(), b.dump());
}

}  // namespace
