// The seeded generator: fixed sequences, closed and half-open ranges, geometric draws.
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

// Pins down the generator's exact output for fixed seeds, then checks the bounds and the spread of
// its draws. A generator's state moves on with each draw, so a pinned list depends on the kind and
// order of the calls as well as the seed. Seeds are fixed throughout, which makes even the
// statistical checks repeatable.
TEST(Random, SeedOneGivesThePinnedSequence) {
  // pinned: a change here changes every seeded run and every recorded scenario
  Random r(1);
  std::vector<uint32_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.nextUInt());
  std::vector<uint32_t> pinned = {4033076299u, 2971934609u, 4165137090u,
                                  2791009685u, 1308708225u, 3273389887u};
  EXPECT_EQ(got, pinned);

  Random f(42);
  std::vector<float> floats;
  for (int i = 0; i < 4; ++i) floats.push_back(f.range(-5.f, 5.f));
  std::vector<float> pinnedFloats = {-0.578552246f, -2.63762641f, 4.53676319f, -3.52408338f};
  // The vectors compare with ==, so the floats must match exactly; a changed rounding step in
  // range() fails here.
  EXPECT_EQ(floats, pinnedFloats);

  Random n(7);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(n.range(0, 100));
  std::vector<int> pinnedInts = {93, 89, 4, 2, 28, 15, 61, 12};
  EXPECT_EQ(ints, pinnedInts);
}

TEST(Random, ReseedRestartsAndSeedsDiffer) {
  Random a(123), b(124);
  std::vector<uint32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(a.nextUInt());
  a.reseed(123);
  int same = 0;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a.nextUInt(), first[static_cast<size_t>(i)]);
    if (b.nextUInt() == first[static_cast<size_t>(i)]) ++same;
  }
  // One chance match between the neighbouring seeds is tolerated, two are not.
  EXPECT_LT(same, 2);
}

TEST(Random, GlobalInstanceIsReseedable) {
  Random::global().reseed(9);
  float x = Random::global().value();
  Random::global().reseed(9);
  EXPECT_EQ(Random::global().value(), x);
  // The shared instance and a fresh one with the same seed must give the same first value.
  EXPECT_EQ(Random(9).value(), x);
}

TEST(Random, FloatRangeIsClosedAndDegenerateRangesHold) {
  Random r(5);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    float v = r.range(-2.f, 3.f);
    ASSERT_GE(v, -2.f);
    ASSERT_LE(v, 3.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float u = r.value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  // The outer 0.01 is 1/500 of the span of 5, so about 40 of the 20000 draws should land there at
  // each end.
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_EQ(r.range(4.f, 4.f), 4.f);
  for (int i = 0; i < 100; ++i) {
    float v = r.range(3.f, -3.f);  // reversed bounds still stay between them
    ASSERT_GE(v, -3.f);
    ASSERT_LE(v, 3.f);
  }
}

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
  Random r(11);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    int v = r.range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  // The upper bound is excluded, so 5..6 can only give 5. An empty or reversed range returns its
  // first argument.
  for (auto [lo, hi, expect] : {std::tuple{5, 6, 5}, {5, 5, 5}, {9, 2, 9}}) {
    EXPECT_EQ(r.range(lo, hi), expect) << lo << ".." << hi;
  }
  // the full span of int does not overflow
  int wide = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, IntRangeIsUnbiased) {
  Random r(3);
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 30000; ++i) ++counts[r.range(0, 3)];
  // The standard deviation of each count is about 82, so 400 is nearly five of them.
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(Random, PointsInSphereCircleAndOnSphere) {
  Random r(17);
  vec3 sum(0);
  for (int i = 0; i < 5000; ++i) {
    vec3 p = r.insideUnitSphere();
    ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    vec2 c = r.insideUnitCircle();
    ASSERT_LE(glm::length(c), 1.f + 1e-6f);
    vec3 s = r.onUnitSphere();
    ASSERT_NEAR(glm::length(s), 1.f, 1e-5f);
    sum += s;
  }
  // The mean of 5000 independent unit vectors typically has a length near 1/sqrt(5000), about
  // 0.014.
  EXPECT_LT(glm::length(sum / 5000.f), 0.05f);  // no favoured direction
}

}  // namespace
