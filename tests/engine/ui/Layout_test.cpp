// Canvas scaling and the anchor layout of rectangle nodes.
#include "engine/ui/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::ui;

// Each expected scale is a ratio of screen to reference size. A 1920 x 1080 screen against 1080 x
// 1920 has a width ratio of 1.78 and a height ratio of 0.5625: match 0 takes the width ratio,
// match 1 the height ratio, Expand the smaller of the two and Shrink the larger.
TEST(CanvasScale, FollowsWidthHeightOrBlend) {
  const vec2 reference{1080, 1920};  // phone portrait reference
  struct Case {
    vec2 screen;
    MatchMode mode;
    float match;
    float scale;
  };
  // The blend row tells a log average from a plain one: its ratios are 2160 / 1080 = 2 and 960 /
  // 1920 = 0.5, which multiply out to 1 at half weight each, while their plain average would be
  // 1.25.
  for (const Case& c : {
           Case{{540, 960}, MatchMode::MatchWidthOrHeight, 0, 0.5f},  // same aspect: all agree
           Case{{540, 960}, MatchMode::MatchWidthOrHeight, 1, 0.5f},
           Case{{1920, 1080},
                MatchMode::MatchWidthOrHeight,
                0,
                1920.f / 1080},  // landscape by width
           Case{{1920, 1080},
                MatchMode::MatchWidthOrHeight,
                1,
                1080.f / 1920},  // landscape by height
           // half way on a log scale: twice as wide and half as high cancel out
           Case{{2160, 960}, MatchMode::MatchWidthOrHeight, 0.5f, 1},
           Case{{1920, 1080}, MatchMode::Expand, 0, 1080.f / 1920},
           Case{{1920, 1080}, MatchMode::Shrink, 0, 1920.f / 1080},
           Case{
               {1920, 1080}, MatchMode::MatchWidthOrHeight, 7, 1080.f / 1920},  // match clamps to 1
       }) {
    EXPECT_NEAR(canvasScale(c.screen, reference, ScaleMode::ScaleWithScreenSize, c.mode, c.match),
                c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode) << " match "
        << c.match;
  }
}

TEST(CanvasScale, DegenerateSizesDrawOneToOne) {
  // A screen without area has a ratio of 0, which would shrink the whole UI to nothing, so the
  // scale falls back to 1.
  EXPECT_EQ(canvasScale({0, 0}, {800, 600}, ScaleMode::ScaleWithScreenSize,
                        MatchMode::MatchWidthOrHeight, 0),
            1);
  // A reference width of 0 would put a zero under the division.
  EXPECT_EQ(canvasScale({800, 600}, {0, 600}, ScaleMode::ScaleWithScreenSize,
                        MatchMode::MatchWidthOrHeight, 0),
            1);
  EXPECT_EQ(canvasScale({800, 600}, {400, 300}, ScaleMode::ConstantPixelSize,
                        MatchMode::MatchWidthOrHeight, 0, 2),
            2);
  // With a constant pixel size the last argument is the scale itself. A factor of 0 falls back to
  // 1, although the screen is twice the reference here.
  EXPECT_EQ(canvasScale({800, 600}, {400, 300}, ScaleMode::ConstantPixelSize,
                        MatchMode::MatchWidthOrHeight, 0, 0),
            1);
  // A negative ratio has no real logarithm, so a blend could turn into NaN and spread to every
  // coordinate scaled by it. Only a real number is required here, not a certain one.
  EXPECT_FALSE(std::isnan(canvasScale({800, 600}, {-5, 300}, ScaleMode::ScaleWithScreenSize,
                                      MatchMode::MatchWidthOrHeight, 0.5f)));
}

// The anchors mark out a part of the parent, and sizeDelta is added to that part's size. The pivot
// point is the pivot fraction of the anchored part plus pos, and the rectangle is laid around it.
// For "top-right pivot" the anchors meet at (400, 300), pos moves the pivot to (390, 290), and a
// size of 100 x 50 reaches back to (290, 240).
TEST(RectLayout, AnchorsPivotAndSize) {
  const Rect parent{{-400, -300}, {400, 300}};  // an 800 x 600 canvas, pivot in the middle
  struct Case {
    const char* what;
    vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect rect;
  };
  // Between spread anchors a negative sizeDelta is a margin shared by both sides: -20 and -40
  // leave 780 x 560 of the 800 x 600, which is 10 at the left and right and 20 at the top and
  // bottom.
  for (const Case& c : {
           Case{"centred box",
                {0.5f, 0.5f},
                {0.5f, 0.5f},
                {0.5f, 0.5f},
                {0, 0},
                {100, 50},
                {{-50, -25}, {50, 25}}},
           Case{"moved box",
                {0.5f, 0.5f},
                {0.5f, 0.5f},
                {0.5f, 0.5f},
                {10, -20},
                {100, 50},
                {{-40, -45}, {60, 5}}},
           Case{"bottom-left corner",
                {0, 0},
                {0, 0},
                {0, 0},
                {0, 0},
                {100, 50},
                {{-400, -300}, {-300, -250}}},
           Case{"top-right pivot",
                {1, 1},
                {1, 1},
                {1, 1},
                {-10, -10},
                {100, 50},
                {{290, 240}, {390, 290}}},
           Case{"stretch all",
                {0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {0, 0},
                {0, 0},
                {{-400, -300}, {400, 300}}},
           Case{"stretch with margins",
                {0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {0, 0},
                {-20, -40},
                {{-390, -280}, {390, 280}}},
           Case{"bottom strip",
                {0, 0},
                {1, 0},
                {0.5f, 0},
                {0, 0},
                {0, 90},
                {{-400, -300}, {400, -210}}},
           Case{
               "left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {{-400, -300}, {0, 300}}},
       }) {
    Placement p = place(parent, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta);
    // Exact comparison works because the fractions are all 0, 0.5 or 1 and the sizes are small
    // whole numbers, which floats hold without rounding.
    EXPECT_EQ(p.rect, c.rect) << c.what << ": got " << p.rect.min.x << "," << p.rect.min.y << " .. "
                              << p.rect.max.x << "," << p.rect.max.y;
    // the pivot sits where the pivot fraction says inside the placed rectangle
    EXPECT_EQ(p.pivotPoint, p.rect.at(c.pivot)) << c.what;
    // and the inverse gives the anchored position back
    EXPECT_EQ(anchoredPositionFor(parent, c.anchorMin, c.anchorMax, c.pivot, p.pivotPoint), c.pos)
        << c.what;
  }
}

TEST(RectLayout, ContainsIsHalfOpenSoNeighboursNeverShareAPoint) {
  // The two rectangles meet at x = 10. That edge belongs to the right one alone, so a pointer on a
  // shared border hits one widget, not two or none.
  Rect left{{0, 0}, {10, 10}}, right{{10, 0}, {20, 10}};
  EXPECT_TRUE(left.contains({0, 0}));
  EXPECT_FALSE(left.contains({10, 5}));
  EXPECT_TRUE(right.contains({10, 5}));
  EXPECT_FALSE(Rect{}.contains({0, 0}));  // empty rectangles hold nothing
}
