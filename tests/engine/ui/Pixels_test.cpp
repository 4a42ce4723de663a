// Offscreen pixel probes: what the UI draws lands where its layout says. Skipped without EGL.
#include "PixelFixture.h"

#include "engine/ui/Slider.h"

using namespace uitest;

// The 400 pixel bar is centred on an 800 pixel screen, so it starts at x = 200, and row 300 runs
// through its middle. At value 25 that row should hold about 100 red and 300 blue pixels.
TEST_F(PixelTest, SliderFillCoversItsFractionOfTheBar) {
  SceneObject& o = box("Slider", {0, 0}, {400, 40}, nullptr, false);
  SceneObject& bg = box("Background", {0, 0}, {400, 40}, &o);
  bg.getComponent<Image>()->color = {0, 0, 1, 1};
  SceneObject& area = box("Fill Area", {0, 0}, {0, 0}, &o, false);
  area.getComponent<RectNode>()->anchorMin = {0, 0};
  area.getComponent<RectNode>()->anchorMax = {1, 1};
  SceneObject& fill = box("Fill", {0, 0}, {0, 0}, &area);
  fill.getComponent<RectNode>()->anchorMin = {0, 0};
  fill.getComponent<RectNode>()->anchorMax = {1, 1};
  fill.getComponent<Image>()->color = {1, 0, 0, 1};
  // The slider is not handed its fill: it takes the first child of its second child, so Background
  // has to be created before Fill Area.
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(100);
  for (float v : {25.f, 60.f}) {
    s.setValue(v);
    Shot shot = frame();
    int red = 0, blue = 0;
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.at(x, 300);
      // Blended edge pixels may count as neither colour, hence the tolerance of 2 below.
      if (p[0] > 200 && p[2] < 50) ++red;
      if (p[2] > 200 && p[0] < 50) ++blue;
    }
    EXPECT_NEAR(red, 400 * v / 100, 2) << "value " << v;
    EXPECT_NEAR(blue, 400 - 400 * v / 100, 2) << "value " << v;
    EXPECT_GT(shot.at(200 + 2, 300)[0], 200) << "the fill starts at the bar's left end";
  }
}

TEST_F(PixelTest, TextInkStaysInsideItsMeasuredWidth) {
  SceneObject& o = box("Label", {0, 0}, {400, 60}, nullptr, false);
  Text& t = o.addComponent<Text>();
  t.text = "1000";
  t.fontSize = 40;
  t.alignment = TextAlign::MiddleLeft;
  Shot shot = frame();
  int first = -1, last = -1;
  for (int y = 270; y < 330; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y)[0] > 128) {
        // Rows are scanned one after another, so x starts over each time and both ends need a
        // running minimum and maximum.
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  ASSERT_GE(first, 0) << "no text was drawn";
  EXPECT_GE(first, 200);
  EXPECT_LE(last, 200 + t.preferredWidth() + 1);
  // The lower bound catches text drawn too small: a measured width of 90 asks for ink beyond x =
  // 272.
  EXPECT_GT(last, 200 + t.preferredWidth() * 0.8f);
}
