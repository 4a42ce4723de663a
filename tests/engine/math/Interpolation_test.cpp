// Interpolation, angle wrapping, damping and colour-space helpers.
#include "engine/math/Interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Checks the scalar, angle, vector, quaternion and colour helpers against values small enough to
// work out by hand. The tests share no state. The damping tests feed both the returned position
// and the velocity variable into the next call, because the two together are the state of the
// motion. Angles are in degrees, and results may run past 360 instead of being wrapped back.
TEST(Interpolation, WrappingAndWaves) {
  struct Case {
    float t, len, rep, ping;
  };
  // Negative input wraps upwards: -1 with length 3 repeats to 2. pingPong has period 6, so -1
  // stands at 5 and folds back to 1.
  for (Case c : {Case{0, 3, 0, 0},
                 {1, 3, 1, 1},
                 {4, 3, 1, 2},
                 {-1, 3, 2, 1},
                 {6, 3, 0, 0},
                 {5.5f, 3, 2.5f, 0.5f}}) {
    EXPECT_NEAR(repeat(c.t, c.len), c.rep, 1e-5f) << c.t;
    EXPECT_NEAR(pingPong(c.t, c.len), c.ping, 1e-5f) << c.t;
  }
  EXPECT_EQ(repeat(5, 0), 0);  // no division by zero
  EXPECT_EQ(pingPong(5, -1), 0);
  // rises 0..L, falls back, period 2L
  float L = 1.1f;
  for (auto [t, e] :
       {std::pair{0.f, 0.f}, {0.55f, 0.55f}, {1.1f, 1.1f}, {1.65f, 0.55f}, {2.2f, 0.f}})
    EXPECT_NEAR(triangleWave(t, 0, L), e, 1e-5f) << t;
  // Bounds 2 and 3 give a wave of height 1 that starts at the lower bound, so t = 0.5 gives 2 +
  // 0.5.
  EXPECT_NEAR(triangleWave(0.5f, 2, 3), 2.5f, 1e-6f);
}

TEST(Interpolation, ClampInverseLerpApproximately) {
  EXPECT_EQ(clamp01(-1), 0);
  EXPECT_EQ(clamp01(2), 1);
  EXPECT_EQ(inverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(inverseLerp(2, 4, 9), 1);
  // Reversed bounds still work: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(inverseLerp(4, 2, 3.5f), 0.25f);
  // Equal bounds leave no span to divide by, and the answer is 0, not NaN.
  EXPECT_EQ(inverseLerp(2, 2, 2), 0);
  EXPECT_TRUE(approximately(1.f, 1.f + 1e-7f));
  EXPECT_TRUE(approximately(0.f, 1e-7f));
  EXPECT_FALSE(approximately(1.f, 1.001f));
  // The tolerance grows with the values: 0.5 passes at a million, while 0.001 fails at 1.
  EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
}

TEST(Interpolation, AnglesGoTheShortWayRound) {
  struct Case {
    float a, b, delta;
  };
  // An exact half turn comes out as +180, not -180, and whole turns drop out: 540 counts as 180.
  for (Case c : {Case{0, 90, 90},
                 {350, 10, 20},
                 {10, 350, -20},
                 {0, 180, 180},
                 {0, 540, 180},
                 {-720, 30, 30}}) {
    EXPECT_NEAR(deltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;
  }
  // The result continues from the first angle, 350 + 0.5 * 20, and is not wrapped to 0.
  EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360, 1e-4f);
  EXPECT_NEAR(lerpAngle(350, 10, 3), 370, 1e-4f);  // t clamped
  EXPECT_NEAR(moveTowardsAngle(350, 10, 5), 355, 1e-4f);
  EXPECT_NEAR(moveTowardsAngle(350, 10, 50), 370, 1e-4f);
}

TEST(Interpolation, MoveTowardsNeverOvershoots) {
  EXPECT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
  EXPECT_EQ(moveTowards(0.f, -10.f, 3.f), -3.f);
  EXPECT_EQ(moveTowards(9.f, 10.f, 3.f), 10.f);
  vec3 p = moveTowards(vec3(0), vec3(3, 4, 0), 2.5f);
  EXPECT_NEAR(glm::length(p), 2.5f, 1e-5f);
  // Start and target coincide, so there is no direction to normalise; the target must come back
  // without NaN.
  EXPECT_EQ(moveTowards(vec3(1), vec3(1), 1.f), vec3(1));
  EXPECT_EQ(moveTowards(vec3(0), vec3(1, 0, 0), 5.f), vec3(1, 0, 0));
}

TEST(Interpolation, SmoothDampSettlesWithoutOvershoot) {
  float x = 0, v = 0;
  float peak = 0;
  for (int i = 0; i < 300; ++i) {
    x = smoothDamp(x, 10, v, 0.3f, 1e9f, 1 / 60.f);
    peak = std::max(peak, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(peak, 10.f);
  // after one smooth time a critically damped spring has covered most of the way
  x = 0, v = 0;
  for (int i = 0; i < 18; ++i) x = smoothDamp(x, 10, v, 0.3f, 1e9f, 1 / 60.f);
  EXPECT_GT(x, 5);
  EXPECT_LT(x, 10);
  // max speed caps it
  x = 0, v = 0;
  // Sixty frames of 1/60 s at 2 units a second cover 2 units; the extra 0.01 allows for rounding.
  for (int i = 0; i < 60; ++i) x = smoothDamp(x, 100, v, 0.1f, 2.f, 1 / 60.f);
  EXPECT_LE(x, 2.01f);
  // a paused frame leaves it alone rather than dividing by zero
  float before = x, vel = v;
  EXPECT_EQ(smoothDamp(x, 100, v, 0.1f, 2.f, 0.f), before);
  EXPECT_EQ(v, vel);
  EXPECT_TRUE(std::isfinite(smoothDamp(0.f, 1.f, v, 0.f, 10.f, 1 / 60.f)));
}

TEST(Interpolation, SmoothDampAngleAndVector) {
  float a = 350, v = 0;
  for (int i = 0; i < 300; ++i) a = smoothDampAngle(a, 10, v, 0.2f, 1e9f, 1 / 60.f);
  EXPECT_NEAR(a, 370, 1e-2f);  // turned forwards across 360, not back through 180
  vec3 p(0), pv(0);
  for (int i = 0; i < 300; ++i) p = smoothDamp(p, vec3(1, 2, 3), pv, 0.2f, 1e9f, 1 / 60.f);
  EXPECT_NEAR(glm::length(p - vec3(1, 2, 3)), 0, 1e-3f);
  EXPECT_EQ(smoothDamp(p, vec3(5), pv, 0.2f, 1e9f, 0.f), p);
}

TEST(Interpolation, RotationsAndDirections) {
  quat a = angleAxis(0, kUp), b = angleAxis(90, kUp);
  EXPECT_NEAR(angleBetween(a, slerp(a, b, 0.5f)), 45, 1e-3f);
  EXPECT_NEAR(angleBetween(a, slerp(a, b, 2.f)), 90, 1e-3f);
  quat r = rotateTowards(a, b, 30);
  EXPECT_NEAR(angleBetween(a, r), 30, 1e-3f);
  EXPECT_NEAR(angleBetween(rotateTowards(a, b, 200), b), 0, 1e-3f);
  // -q is the same rotation: the turn is still the short one
  EXPECT_NEAR(angleBetween(a, rotateTowards(a, -b, 30)), 30, 1e-3f);

  // Length and direction blend separately: lengths 1 and 2 give 1.5, and the direction halfway
  // makes x equal z.
  vec3 d = slerp(vec3(1, 0, 0), vec3(0, 0, 2), 0.5f);
  EXPECT_NEAR(glm::length(d), 1.5f, 1e-5f);
  EXPECT_NEAR(d.x, d.z, 1e-5f);
  // Opposite vectors define no single plane to turn in, so the check asks only for a unit vector
  // at right angles to x.
  vec3 opposite = slerp(vec3(1, 0, 0), vec3(-1, 0, 0), 0.5f);
  EXPECT_NEAR(glm::length(opposite), 1, 1e-5f);
  EXPECT_NEAR(opposite.x, 0, 1e-5f);
}

TEST(Interpolation, GammaRoundTripsAndKeepsAlpha) {
  for (float v : {0.f, 0.002f, 0.01f, 0.2f, 0.5f, 1.f}) {
    EXPECT_NEAR(gammaToLinear(linearToGamma(v)), v, 1e-5f) << v;
  }
  // The tolerance is tight enough to tell the sRGB curve from a plain 2.2 power, which would give
  // about 0.7297.
  EXPECT_NEAR(linearToGamma(0.5f), 0.7354f, 1e-3f);
  EXPECT_NEAR(gammaToLinear(0.5f), 0.2140f, 1e-3f);
  Color c = linearToGamma(Color(0.5f, 0, 1, 0.5f));
  EXPECT_NEAR(c.r, 0.7354f, 1e-3f);
  EXPECT_EQ(c.a, 0.5f);
}

}  // namespace
