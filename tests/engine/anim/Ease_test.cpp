// The easing curves: exact end points for every ease, a few known midpoints, and names.
#include "engine/anim/Ease.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace engine;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(easeName(e)));
    EXPECT_EQ(ease(e, 0.f), 0.f);
    EXPECT_EQ(ease(e, 1.f), 1.f);
    // outside the range it holds the ends (a tween never passes its end value)
    EXPECT_EQ(ease(e, -0.5f), 0.f);
    EXPECT_EQ(ease(e, 1.5f), 1.f);
    // and it is continuous near both ends (circ is the steepest there)
    EXPECT_NEAR(ease(e, 1e-4f), 0.f, 0.02f);
    EXPECT_NEAR(ease(e, 1 - 1e-4f), 1.f, 0.02f);
  }
}

TEST(Ease, KnownMidpoints) {
  for (auto [e, t, v] : {std::tuple{Ease::Linear, 0.25f, 0.25f},
                         {Ease::InQuad, 0.5f, 0.25f},
                         {Ease::OutQuad, 0.5f, 0.75f},
                         {Ease::InOutQuad, 0.25f, 0.125f},
                         {Ease::InCubic, 0.5f, 0.125f},
                         {Ease::OutCubic, 0.5f, 0.875f},
                         {Ease::InOutCubic, 0.5f, 0.5f},
                         {Ease::InOutQuart, 0.5f, 0.5f},
                         {Ease::InQuint, 0.5f, 0.03125f},
                         {Ease::InOutSine, 0.5f, 0.5f},
                         {Ease::OutExpo, 0.5f, 0.96875f},
                         {Ease::OutBounce, 1 / 2.75f, 1.f}}) {
    SCOPED_TRACE(std::string(easeName(e)));
    EXPECT_NEAR(ease(e, t), v, 1e-4f);
  }
  // back dips below 0 before it rises; out-back overshoots 1 before it settles
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0.f);
  EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.f);
}

TEST(Ease, NamesInTheUsualSpellings) {
  for (auto [name, e] : {std::pair{"linear", Ease::Linear},
                         {"OutQuad", Ease::OutQuad},
                         {"in-out-quart", Ease::InOutQuart},
                         {"easeInOutQuart", Ease::InOutQuart},
                         {"inOutCubic", Ease::InOutCubic},
                         {"out_expo", Ease::OutExpo},
                         {"InBack", Ease::InBack},
                         {"OUTBOUNCE", Ease::OutBounce}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(easeByName(name).has_value());
    EXPECT_EQ(*easeByName(name), e);
  }
  for (int i = 0; i < kEaseCount; ++i)
    EXPECT_EQ(easeByName(easeName(static_cast<Ease>(i))), static_cast<Ease>(i));
  EXPECT_FALSE(easeByName("in-out-wobble").has_value());
  EXPECT_FALSE(easeByName("").has_value());
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
