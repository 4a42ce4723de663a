// Font metrics, UTF-8 decoding and text layout against DejaVu Sans's own tables.
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {
// The strongest alpha inside a quad's uv box on its page: 0 where its glyph is gone.
int inkOf(const GlyphQuad& q) {
  const Texture& t = *q.texture;
  int most = 0;
  for (int y = static_cast<int>(q.uv.min.y * t.height); y < static_cast<int>(q.uv.max.y * t.height);
       ++y)
    for (int x = static_cast<int>(q.uv.min.x * t.width); x < static_cast<int>(q.uv.max.x * t.width);
         ++x)
      most = std::max<int>(most, t.pixel(x, y)[3]);
  return most;
}
}  // namespace

TEST(Font, NoGlyphGoesMissingAtAnySize) {
  std::string error;
  auto fresh = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error);
  ASSERT_TRUE(fresh) << error;
  std::string text;  // printable ASCII and the accented letters of the menus' languages
  for (char c = '!'; c <= '~'; ++c) text += c;
  text +=
      " \xC3\xA0\xC3\xA2\xC3\xA4\xC3\xA7\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xAE\xC3\xAF"
      "\xC3\xB4\xC3\xB6\xC3\xB9\xC3\xBB\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C\xC3\x89";
  const Rect box{{0, 0}, {100000, 100000}};
  TextLayoutOptions o;
  o.wrap = false;
  struct Laid {
    float size;
    std::vector<GlyphQuad> quads;
  };

  // many sizes fill more than one page; every text laid out so far keeps its glyphs
  std::vector<Laid> laid;
  for (float size = 10; size <= 130; size += 8) {
    o.size = size;
    laid.push_back({size, {}});
    fresh->layout(text, box, o, laid.back().quads);
  }
  EXPECT_GT(fresh->pages(), 1);
  EXPECT_LE(fresh->pages(), Font::kMaxPages);
  const uint32_t generation = fresh->generation();
  for (const Laid& l : laid) {
    ASSERT_EQ(l.quads.size(), 94u + 20u) << "size " << l.size;
    for (const GlyphQuad& q : l.quads) {
      ASSERT_NE(q.texture, nullptr);
      EXPECT_GT(inkOf(q), 64) << "a glyph of size " << l.size << " lost its pixels";
    }
  }

  // huge sizes fill every page: the atlas starts over, and the text that overflowed it is
  // laid out again whole, never drawn from the cleared pages
  bool rebuilt = false;
  for (float size = 150; size <= 256 && !rebuilt; size += 6) {
    o.size = size;
    std::vector<GlyphQuad> quads;
    fresh->layout(text, box, o, quads);
    rebuilt = fresh->generation() != generation;
    ASSERT_EQ(quads.size(), 94u + 20u) << "size " << size;
    for (const GlyphQuad& q : quads) EXPECT_GT(inkOf(q), 64) << "size " << size;
  }
  EXPECT_TRUE(rebuilt);
  EXPECT_EQ(fresh->pages(), Font::kMaxPages);
}

TEST(Font, MissingFontIsReportedNotFatal) {
  EXPECT_EQ(Font::findAsset("NoSuchFontAnywhere"), nullptr);
  std::string error;
  EXPECT_EQ(Font::load("/nonexistent/x.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/x.ttf"), std::string::npos);
  EXPECT_EQ(Font::load("/etc/hostname", error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}
