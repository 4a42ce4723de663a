// The autopilot steers from side to side and holds fire, the same on every run.
#include "engine/input/AutopilotInput.h"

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

}  // namespace
