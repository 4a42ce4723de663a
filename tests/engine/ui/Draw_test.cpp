// What the UI draws: image fills, draw order, the cursor on top.
#include "UIFixture.h"

#include <cmath>

using namespace uitest;

namespace {
/// The area the draw list's triangles cover (they never overlap within one image).
float coveredArea(const DrawList& l, size_t firstIndex = 0) {
  float area = 0;
  const auto& v = l.vertices();
  const auto& ix = l.indices();
  for (size_t i = firstIndex; i + 2 < ix.size(); i += 3) {
    vec2 a = v[ix[i]].position, b = v[ix[i + 1]].position, c = v[ix[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}
}  // namespace

TEST_F(UITest, FilledImagesCoverTheirFillAmount) {
  SceneObject& o = box("Gauge", {0, 0}, {200, 100});
  Image& img = *o.getComponent<Image>();
  img.imageType = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  for (const Case& c :
       {Case{FillMethod::Horizontal, 0, true, 0.3f}, Case{FillMethod::Horizontal, 1, true, 0.3f},
        Case{FillMethod::Vertical, 0, true, 0.75f}, Case{FillMethod::Radial360, 0, true, 0.25f},
        Case{FillMethod::Radial360, 2, false, 0.6f}, Case{FillMethod::Radial360, 3, true, 1.f},
        Case{FillMethod::Radial360, 1, true, 0.f}}) {
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.setFillAmount(c.amount);
    // a radial fill cuts by angle, so its area is exactly the fill amount only where the sweep
    // ends at a corner or an edge's middle (eighths from an edge's middle)
    float expected = 200 * 100 * c.amount;
    if (c.method == FillMethod::Radial360 && c.amount != 0.25f && c.amount != 0.f &&
        c.amount != 1.f) {
      expected = -1;  // only checked to stay inside the rectangle
    }
    const DrawList& l = ui.build();
    float area = coveredArea(l);
    if (expected >= 0)
      EXPECT_NEAR(area, expected, 0.5f) << static_cast<int>(c.method) << " " << c.amount;
    else
      EXPECT_GT(area, 0);
    for (const UIVertex& v : l.vertices()) {
      EXPECT_GE(v.position.x, 300 - 1e-3f);
      EXPECT_LE(v.position.x, 500 + 1e-3f);
      EXPECT_GE(v.position.y, 250 - 1e-3f);
      EXPECT_LE(v.position.y, 350 + 1e-3f);
    }
  }
  img.setFillAmount(7);
  EXPECT_EQ(img.fillAmount(), 1);
  img.setFillAmount(std::nanf(""));
  EXPECT_EQ(img.fillAmount(), 0);
}

TEST_F(UITest, RadialFillSweepsFromItsOrigin) {
  SceneObject& o = box("Timer", {0, 0}, {100, 100});
  Image& img = *o.getComponent<Image>();
  img.imageType = ImageType::Filled;
  img.fillMethod = FillMethod::Radial360;
  img.fillOrigin = 2;  // top
  img.fillClockwise = true;
  img.setFillAmount(0.25f);
  const DrawList& l = ui.build();
  // a quarter clockwise from the top is the top-right quarter of the square
  for (const UIVertex& v : l.vertices()) {
    EXPECT_GE(v.position.x, 400 - 1e-3f);
    EXPECT_GE(v.position.y, 300 - 1e-3f);
  }
  EXPECT_NEAR(coveredArea(l), 2500, 0.5f);
}

TEST_F(UITest, SiblingsDrawInChildOrderAndTheCursorLast) {
  box("Back", {0, 0}, {100, 100}).getComponent<Image>()->color = {1, 0, 0, 1};
  box("Front", {0, 0}, {50, 50}).getComponent<Image>()->color = {0, 1, 0, 1};
  const DrawList& l = ui.build();
  ASSERT_EQ(l.vertices().size(), 8u);
  EXPECT_EQ(l.vertices()[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(l.vertices()[4].color, Color(0, 1, 0, 1));

  Texture arrow = blankTexture(16, 16);
  ui.pointerMove(PointerEvent::kMouse, {100, 200});
  ui.setCursor(&arrow, vec2(0, 0));
  const DrawList& withCursor = ui.build();
  ASSERT_EQ(withCursor.commands().back().texture, &arrow);
  // its hot spot (the top-left corner) is at the pointer
  const UIVertex& topLeft = withCursor.vertices().back();
  EXPECT_EQ(topLeft.position, vec2(100, 200));
  ui.setCursor(static_cast<const Texture*>(nullptr));
  EXPECT_EQ(ui.cursor(), nullptr);
}

TEST_F(UITest, TextAndImageColoursAreSettableForTweens) {
  SceneObject& o = box("Title", {0, 0}, {300, 60});
  Image& img = *o.getComponent<Image>();
  img.setAlpha(0.25f);
  EXPECT_EQ(img.getColor(), Color(1, 1, 1, 0.25f));
  SceneObject& label = box("Label", {0, 0}, {300, 60}, nullptr, false);
  Text& t = label.addComponent<Text>();
  t.setText("Score: 1,000");
  t.setColor({0.5f, 0.5f, 0.5f, 1});
  const DrawList& l = ui.build();
  // the image's four corners first, then the text's glyphs in its colour
  ASSERT_GT(l.vertices().size(), 4u);
  EXPECT_EQ(l.vertices()[0].color.a, 0.25f);
  EXPECT_EQ(l.vertices()[4].color, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(UITest, BadNumbersInContentNeverBreakLayoutOrDrawing) {
  const float nan = std::nanf(""), inf = INFINITY;
  Canvas& c = *canvas->getComponent<Canvas>();
  SceneObject& o = box("Label", {0, 0}, {200, 50});
  Text& t = o.addComponent<Text>();
  t.text = "100";
  for (float bad : {nan, inf, -inf, 0.f, -5.f, 1e30f}) {
    c.referenceResolution = {bad, 600};
    c.matchWidthOrHeight = bad;
    t.fontSize = bad;
    const DrawList& l = ui.build();
    for (const UIVertex& v : l.vertices()) {
      EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << "with " << bad;
    }
    EXPECT_TRUE(std::isfinite(c.scaleFor({800, 600})));
  }
}
