// Font metrics, UTF-8 decoding and text layout against DejaVu Sans's own tables.
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {
// DejaVu Sans: 2048 units per em; digits advance 1303, 'H' 1540, 'e'/'é' 1260, 'l' 569, 'o' 1253
constexpr float kEm = 2048;
Font& font() { return Font::standard(); }
}  // namespace

TEST(Font, WidthOfKnownTextFollowsTheFontsAdvances) {
  EXPECT_FLOAT_EQ(font().measure("1000", 32), 4 * 1303 * 32 / kEm);
  EXPECT_FLOAT_EQ(font().measure("0123456789", 20), 10 * 1303 * 20 / kEm);
  // a multi-byte character measures as the one glyph it is
  EXPECT_FLOAT_EQ(font().measure("\xC3\xA9", 64), 1260 * 64 / kEm);
  // the widest line counts
  EXPECT_FLOAT_EQ(font().measure("1\n1000\n10", 32), 4 * 1303 * 32 / kEm);
  EXPECT_EQ(font().measure("", 32), 0);
  // width grows linearly with the size
  EXPECT_NEAR(font().measure("Hello World", 40), 2 * font().measure("Hello World", 20), 1e-3f);
}

TEST(Font, Utf8DecodingSurvivesBadBytes) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  };
  for (const Case& c : {
           Case{"a\xC3\xA9z", U"a\u00E9z"}, Case{"\xE2\x82\xAC", U"\u20AC"},
           Case{"\xF0\x9F\x98\x80", U"\U0001F600"},
           Case{"\xC3", U"\uFFFD"},  // truncated at the end
           Case{"\xE2\x82"
                "A",
                U"\uFFFDA"},  // broken sequence: the next byte still reads
           Case{"\xFF"
                "b",
                U"\uFFFDb"},
           Case{"\xC0\xAF", U"\uFFFD"},      // overlong '/'
           Case{"\xED\xA0\x80", U"\uFFFD"},  // surrogate
       }) {
    std::string_view s(c.bytes);
    std::u32string got;
    for (size_t i = 0; i < s.size();) got += decodeUtf8(s, i);
    EXPECT_EQ(got, c.expected) << "bytes: " << c.bytes;
  }
}

TEST(Font, LayoutAlignsAndWraps) {
  const Rect box{{0, 0}, {200, 100}};
  std::vector<GlyphQuad> quads;
  TextLayoutOptions o;
  o.size = 20;
  o.wrap = false;
  const float w = font().measure("1000", 20);

  struct Case {
    TextAlign align;
    float left;
  };
  for (const Case& c : {Case{TextAlign::UpperLeft, 0}, Case{TextAlign::MiddleCenter, 100 - w / 2},
                        Case{TextAlign::LowerRight, 200 - w}}) {
    quads.clear();
    o.align = c.align;
    ASSERT_EQ(font().layout("1000", box, o, quads), 1);
    ASSERT_EQ(quads.size(), 4u);
    // a glyph's ink starts a little right of the pen (its left side bearing), never left of it
    EXPECT_GE(quads.front().rect.min.x, c.left - 0.01f);
    EXPECT_LT(quads.front().rect.min.x, c.left + 3);
    EXPECT_LE(quads.back().rect.max.x, c.left + w + 0.01f);
    for (auto& q : quads) {
      EXPECT_GE(q.rect.min.y, box.min.y - 0.01f);
      EXPECT_LE(q.rect.max.y, box.max.y + 0.01f);
    }
  }

  // wrapping breaks at the space that would overflow, and a lone long word overflows its line
  o.align = TextAlign::UpperLeft;
  o.wrap = true;
  quads.clear();
  const Rect narrow{{0, 0}, {font().measure("1000 1000", 20) - 1, 100}};
  EXPECT_EQ(font().layout("1000 1000 1000", narrow, o, quads), 3);
  EXPECT_EQ(quads.size(), 12u);  // spaces leave no quads
  EXPECT_EQ(font().layout("100000000000000", narrow, o, quads), 1);
  EXPECT_EQ(font().layout("a\nb\n\nc", box, o, quads), 4);
}

TEST(Font, GlyphsLandInTheAtlas) {
  std::vector<GlyphQuad> quads;
  TextLayoutOptions o;
  o.size = 24;
  font().layout("H", {{0, 0}, {100, 100}}, o, quads);
  ASSERT_EQ(quads.size(), 1u);
  const Texture& atlas = font().atlas();
  // the middle of an 'H' glyph's uv box is its cross bar: covered
  vec2 mid = quads[0].uv.center() * vec2(atlas.width, atlas.height);
  EXPECT_GT(atlas.pixel(static_cast<int>(mid.x), static_cast<int>(mid.y))[3], 128);
  uint32_t v = atlas.version;
  quads.clear();
  font().layout("H", {{0, 0}, {100, 100}}, o, quads);  // cached: no new upload needed
  EXPECT_EQ(atlas.version, v);
}

TEST(Font, MissingFontIsReportedNotFatal) {
  EXPECT_EQ(Font::findAsset("NoSuchFontAnywhere"), nullptr);
  std::string error;
  EXPECT_EQ(Font::load("/nonexistent/x.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/x.ttf"), std::string::npos);
  EXPECT_EQ(Font::load("/etc/hostname", error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}
