// The procedural sprites: their shapes where a player sees them (edges, centres, tops), and
// nine-sliced panels keeping their corners when stretched.
#include "UIFixture.h"

#include "engine/ui/SpriteArt.h"

using namespace uitest;

namespace {
float alphaAt(const Texture& t, int x, int y) { return t.pixel(x, y)[3] / 255.f; }
float greyAt(const Texture& t, int x, int y) { return t.pixel(x, y)[0] / 255.f; }
}  // namespace

TEST(SpriteArt, ShapesAreOpaqueInsideAndClearOutside) {
  struct Case {
    const char* name;
    Texture bitmap;
    int insideX, insideY, outsideX, outsideY;
  };
  Case cases[] = {
      {"rounded", engine::ui::art::roundedRect(64, 16), 32, 32, 0, 0},
      {"rounded edge", engine::ui::art::roundedRect(64, 16), 32, 1, 1, 63},
      {"glossy", engine::ui::art::glossy(64, 16), 32, 32, 63, 0},
      {"glow", engine::ui::art::glow(64), 32, 32, 2, 2},
      // rows run bottom-up: the top point is near the last row, the gap between the lower
      // points in the middle of the first rows
      {"star", engine::ui::art::star(96), 48, 80, 48, 8},
      {"ring", engine::ui::art::ring(96, 6), 48, 91, 48, 48},
      {"shadow", engine::ui::art::softShadow(96, 24, 14), 48, 48, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_GT(alphaAt(c.bitmap, c.insideX, c.insideY), 0.9f) << c.name;
    EXPECT_LT(alphaAt(c.bitmap, c.outsideX, c.outsideY), 0.1f) << c.name;
  }
}

TEST(SpriteArt, GradientsAndGlossAreLightAtTheTop) {
  Texture g = engine::ui::art::verticalGradient(64, 1, 0.25f);
  EXPECT_NEAR(greyAt(g, 0, 63), 1, 0.01f);
  EXPECT_NEAR(greyAt(g, 0, 0), 0.25f, 0.01f);
  for (int y = 1; y < 64; ++y) EXPECT_GE(greyAt(g, 1, y), greyAt(g, 1, y - 1));
  Texture b = engine::ui::art::glossy(64, 16);
  EXPECT_GT(greyAt(b, 32, 48), greyAt(b, 32, 16));
  Texture glow = engine::ui::art::glow(64);
  for (int x = 33; x < 64; ++x) EXPECT_LE(alphaAt(glow, x, 32), alphaAt(glow, x - 1, 32));
}

TEST_F(UITest, NineSlicedPanelsKeepTheirCornersWhenStretched) {
  const Sprite* panel = Sprite::findAsset("Panel");
  ASSERT_TRUE(panel);
  ASSERT_GT(panel->border.x, 0);
  SceneObject& o = box("Panel", {0, 0}, {400, 200});
  Image& img = *o.getComponent<Image>();
  img.setSprite(panel);
  const DrawList& l = ui.build();
  ASSERT_EQ(l.indices().size(), 9u * 6);
  // the first quad is the bottom-left corner: its size is the border, its uvs the texture's
  // corner, whatever the rectangle's size
  const auto& v = l.vertices();
  EXPECT_NEAR(v[2].position.x - v[0].position.x, panel->border.x, 1e-3f);
  EXPECT_NEAR(v[2].position.y - v[0].position.y, panel->border.y, 1e-3f);
  EXPECT_NEAR(v[2].uv.x, panel->border.x / panel->size.x, 1e-4f);
  // the whole rectangle is covered once: 400 x 200 at 1:1, centred on the screen
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const UIVertex& p : v) {
    minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
    minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
  }
  EXPECT_NEAR(minX, 200, 1e-3f);
  EXPECT_NEAR(maxX, 600, 1e-3f);
  EXPECT_NEAR(minY, 200, 1e-3f);
  EXPECT_NEAR(maxY, 400, 1e-3f);

  // smaller than its two borders: the corners shrink evenly and still meet, nothing inverts
  o.getComponent<RectNode>()->sizeDelta = {20, 200};
  const DrawList& small = ui.build();
  for (const UIVertex& p : small.vertices()) {
    EXPECT_GE(p.position.x, 390 - 1e-3f);
    EXPECT_LE(p.position.x, 410 + 1e-3f);
  }
  EXPECT_EQ(small.indices().size(), 6u * 6);  // the middle column has no width left
}
