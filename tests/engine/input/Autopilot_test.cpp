// The autopilot steers from side to side and holds fire, the same on every run; a pilot that
// yields to the player gives way at the player's first press.
#include "engine/input/AutopilotInput.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Autopilot, SweepsTheShipAndHoldsFire) {
  World world;
  Input& in = world.system<Input>();
  in.setBackend(std::make_unique<AutopilotInput>());
  float lo = 1, hi = -1;
  int fire2 = 0;
  for (int f = 0; f < 240; ++f) {  // four seconds: one whole sweep
    world.step(1 / 60.f);
    lo = std::min(lo, in.getAxis("Horizontal"));
    hi = std::max(hi, in.getAxis("Horizontal"));
    EXPECT_TRUE(in.getButton("Fire1")) << f;
    fire2 += in.getButtonDown("Fire2");
  }
  EXPECT_LT(lo, -0.9f);
  EXPECT_GT(hi, 0.9f);
  EXPECT_EQ(fire2, 2);  // a tap at 0 s and one at 3 s
}

TEST(PilotHandOver, AYieldingPilotGivesWayToThePlayerAndAKeptOneDoesNot) {
  struct Case {
    bool yields;
    bool pilotAfter;
    int handBacks;
  };
  for (const Case& c : {Case{true, false, 1}, Case{false, true, 0}}) {
    World world;
    Input& in = world.system<Input>();
    in.setBackend(std::make_unique<ScriptedInput>(
        InputScript::parse("@30 pointer-button 0 down\n@31 pointer-button 0 up\n")));
    int handBacks = 0;
    PilotOptions options;
    options.yieldToPlayer = c.yields;
    options.onYield = [&handBacks] { ++handBacks; };
    in.setPilot(std::make_unique<AutopilotInput>(), std::move(options));
    for (int f = 0; f < 29; ++f) world.step(1 / 60.f);
    EXPECT_TRUE(in.getButton("Fire1")) << c.yields;  // the pilot flies until the press
    for (int f = 0; f < 3; ++f) world.step(1 / 60.f);
    EXPECT_EQ(in.pilot() != nullptr, c.pilotAfter) << c.yields;
    EXPECT_EQ(handBacks, c.handBacks) << c.yields;
    // a pilot that gave way holds nothing any more
    EXPECT_EQ(in.getButton("Fire1"), c.pilotAfter) << c.yields;
  }
}

}  // namespace
