// Every folder under tests/game/scenarios is one scenario: a scene, an input script and what
// the run must log and leave behind. Each runs as its own test case.
#include "engine/app/App.h"
#include "engine/app/Scenario.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kRoot = SHMUP_SOURCE_DIR;

std::vector<std::string> scenarioDirs() {
  std::vector<std::string> dirs;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(kRoot + "/tests/game/scenarios", ec))
    if (e.is_directory() && std::filesystem::exists(e.path() / "expect.json"))
      dirs.push_back(e.path().filename());
  std::sort(dirs.begin(), dirs.end());
  if (dirs.empty()) dirs.push_back("");  // keeps the suite instantiated while there are none
  return dirs;
}

class Scenario : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
  }
};

TEST_P(Scenario, Passes) {
  if (GetParam().empty()) GTEST_SKIP() << "no scenarios yet";
  auto r =
      engine::app::runScenario(kRoot + "/tests/game/scenarios/" + GetParam(), kRoot + "/content");
  for (auto& f : r.failures) ADD_FAILURE() << f;
  if (!r.passed)
    for (auto& line : r.log)
      std::printf("  log @%lld: %s\n", static_cast<long long>(line.frame), line.msg.c_str());
}

INSTANTIATE_TEST_SUITE_P(Game, Scenario, ::testing::ValuesIn(scenarioDirs()), [](const auto& info) {
  return info.param.empty() ? std::string("none") : info.param;
});

}  // namespace
