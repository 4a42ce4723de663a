// The secondary weapons' icons: each name the arsenal and the HUD use is a sprite once the game
// has registered its content, a round badge (opaque inside, clear in the corners) with a glyph
// of its own.
#include "engine/ui/DrawList.h"
#include "game/content/Content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(GameIcons, EveryWeaponIconIsADistinctRoundBadge) {
  shmup::registerGameIcons();
  shmup::registerGameIcons();  // a second registration changes nothing
  // the pixels as text: GCC 12 at -O3 reports a false out-of-bounds read when it inlines
  // the comparison of two byte vectors
  std::set<std::string> seen;
  for (const char* name :
       {"IconMissile", "IconLaser", "IconForceField", "IconSpear", "IconRing", "IconCannon"}) {
    SCOPED_TRACE(name);
    const engine::ui::Sprite* s = engine::ui::Sprite::findAsset(name);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture, nullptr);
    const engine::Texture& t = *s->texture;
    ASSERT_EQ(t.width, 64);
    ASSERT_EQ(t.height, 64);
    EXPECT_EQ(t.getPixel(0, 0).a, 0.f) << "the corners stay clear";
    EXPECT_EQ(t.getPixel(63, 63).a, 0.f);
    EXPECT_GT(t.getPixel(32, 8).a, 0.9f) << "the badge is solid inside its rim";
    // the glyph is bright somewhere over the dark badge
    float brightest = 0;
    for (int y = 8; y < 56; ++y)
      for (int x = 8; x < 56; ++x) {
        engine::Color c = t.getPixel(x, y);
        brightest = std::max(brightest, c.r + c.g + c.b);
      }
    EXPECT_GT(brightest, 2.f);
    EXPECT_TRUE(seen.insert(std::string(t.rgba.begin(), t.rgba.end())).second)
        << "an icon of its own";
  }
}

}  // namespace
