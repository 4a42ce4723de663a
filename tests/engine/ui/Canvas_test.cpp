// Canvases in a world: scaling to the screen, anchors across resizes, the node as the truth.
#include "UIFixture.h"

using namespace uitest;

TEST_F(UITest, CanvasScalesItsReferenceResolutionToTheScreen) {
  Canvas& c = *canvas->getComponent<Canvas>();
  c.referenceResolution = {1080, 1920};  // laid out for a phone in portrait
  c.matchWidthOrHeight = 0;
  SceneObject& o = box("Panel", {0, 0}, {540, 960});
  struct Case {
    vec2 screen;
    float match;
    Rect rect;
  };
  for (const Case& k :
       {Case{{540, 960}, 0, {{135, 240}, {405, 720}}},               // half size
        Case{{1920, 1080}, 1, {{808.125f, 270}, {1111.875f, 810}}},  // landscape by height
        Case{{1920, 1080},
             0,
             {{480, 540 - 2560 / 3.f}, {1440, 540 + 2560 / 3.f}}}}) {  // by width: spills over
    ui.setScreenSize(k.screen);
    c.matchWidthOrHeight = k.match;
    ui.layout();
    Rect r = o.getComponent<RectNode>()->screenRect();
    EXPECT_NEAR(r.min.x, k.rect.min.x, 1e-2f) << k.screen.x << "x" << k.screen.y;
    EXPECT_NEAR(r.min.y, k.rect.min.y, 1e-2f) << k.screen.x << "x" << k.screen.y;
    EXPECT_NEAR(r.max.x, k.rect.max.x, 1e-2f) << k.screen.x << "x" << k.screen.y;
    EXPECT_NEAR(r.max.y, k.rect.max.y, 1e-2f) << k.screen.x << "x" << k.screen.y;
  }
}

TEST_F(UITest, AnchoredCornersKeepTheirMarginsWhenTheScreenChanges) {
  Canvas& c = *canvas->getComponent<Canvas>();
  c.scaleMode = ScaleMode::ConstantPixelSize;
  SceneObject& pause = box("Pause", {0, 0}, {60, 60});
  RectNode& r = *pause.getComponent<RectNode>();
  r.anchorMin = r.anchorMax = r.pivot = {1, 1};
  r.setAnchoredPosition({-10, -10});
  for (vec2 screen : {vec2(800, 600), vec2(600, 800), vec2(1920, 1080)}) {
    ui.setScreenSize(screen);
    ui.layout();
    EXPECT_EQ(r.screenRect().max, screen - vec2(10)) << screen.x << "x" << screen.y;
    EXPECT_EQ(r.anchoredPosition(), vec2(-10, -10));
  }
}

TEST_F(UITest, MovingTheNodeMovesTheRectangle) {
  SceneObject& o = probed("Button", {0, -200}, {100, 50});
  ui.layout();
  // a tween of the local y, relative: the rectangle and the raycast follow the node
  o.node().setLocalPosition(o.node().localPosition() + vec3(0, 700, 0));
  ui.layout();
  EXPECT_EQ(o.getComponent<RectNode>()->anchoredPosition(), vec2(0, 500));
  EXPECT_EQ(ui.raycast(at(0, 500)), &o);
  EXPECT_EQ(ui.raycast(at(0, -200)), nullptr);
  // a vertical scale of 0 squashes it: nothing to hit, nothing to draw
  o.node().setLocalScale({1, 0, 1});
  EXPECT_EQ(ui.raycast(at(0, 500)), nullptr);
}

TEST_F(UITest, AClonePlacedByCodeKeepsItsPlace) {
  SceneObject& pool = world.create("Pool", &canvas->node());
  SceneObject& popup = box("Popup", {0, 0}, {80, 20}, &pool);
  ui.layout();
  // the way a pop-up is shown: clone, re-parent without keeping the world placement, put it at
  // a screen point
  SceneObject& copy = world.clone(popup);
  copy.node().setParent(&canvas->node(), false);
  copy.node().setPosition({100, 50, 0});
  ui.layout();
  EXPECT_EQ(copy.getComponent<RectNode>()->screenRect().center(), vec2(100, 50));
  EXPECT_EQ(ui.raycast({100, 50}), &copy);
}
