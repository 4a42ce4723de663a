/*
 * Loads TrueType faces, rasterises their glyphs on demand into atlas pages and turns UTF-8 text
 * into textured quads. Fonts found by name are kept in a registry, which also remembers the names
 * that failed. Font::layout splits the text into lines_, then placeGlyphs walks those lines and
 * asks glyph() for each bitmap, which is packed into the current page on first use. Packing can
 * empty the whole atlas; generation_ then changes, and quads made earlier no longer match the
 * pages.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace engine::ui {

// Keeps the stb type out of the header. The face holds a pointer into data_, so data_ must stay
// unchanged for as long as the font lives.
struct Font::Info {
  stbtt_fontinfo face;
};

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kPad = 1;  // empty border so bilinear filtering never picks up a neighbour

// Fonts are held by pointer, so what findAsset hands out stays valid as the map grows. std::less<>
// allows lookups by string_view without building a string.
struct FontRegistry {
  std::vector<std::string> folders;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
  std::map<std::string, bool, std::less<>> missing;  // names already reported
};
FontRegistry& fontRegistry() {
  static FontRegistry r;
  return r;
}
}  // namespace

// `i` must be inside the string. Each path moves it forward by at least one byte, so loops over
// damaged text still end. Example: E2 82 AC has two extra bytes; c goes from 0x2 to 0x82 to
// 0x20AC.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  constexpr char32_t kBad = 0xFFFD;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  int extra = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return kBad;
  }
  if (i + extra >= s.size()) {
    // truncated sequence at the end of the string
    i = s.size();
    return kBad;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      i += k;  // resynchronise on the byte that broke the sequence
      return kBad;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += extra + 1;
  // Smallest code point that needs each length, by number of extra bytes. C0 80 decodes to 0,
  // below 0x80, so this overlong form is refused, as are surrogates and values beyond Unicode's
  // end.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kBad;
  return c;
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the font file";
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font);
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  // An empty file has no bytes for stb to look at, so it takes the same error path as a bad one.
  int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info_->face, f->data_.data(), offset)) {
    error = path + ": not a TrueType font";
    return nullptr;
  }
  int a, d, g;
  stbtt_GetFontVMetrics(&f->info_->face, &a, &d, &g);
  f->ascent_ = static_cast<float>(a);
  f->descent_ = static_cast<float>(d);
  f->lineGap_ = static_cast<float>(g);
  // stb returns 1 / unitsPerEm for an em of one pixel, so the inverse recovers the units, for
  // example 2048.
  f->unitsPerEm_ = 1.f / stbtt_ScaleForMappingEmToPixels(&f->info_->face, 1.f);
  auto slash = path.find_last_of('/');
  auto stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // "fonts/DejaVuSans.ttf" gives "DejaVuSans". This comes before addPage, which builds the page's
  // name from it.
  f->name_ = stem.substr(0, stem.find_last_of('.'));
  f->addPage();
  return f;
}

// Texels are white with zero alpha, and glyphs write only alpha, so filtered edges blend towards
// white and not black. The second page of a font is named with "#2".
void Font::addPage() {
  Texture& page = pages_.emplace_back(blankTexture(kAtlasSize, kAtlasSize));
  page.name = "font:" + name_;
  if (pages_.size() > 1) page.name += "#" + std::to_string(pages_.size());
  for (size_t p = 0; p < page.rgba.size(); p += 4)
    page.rgba[p] = page.rgba[p + 1] = page.rgba[p + 2] = 255;
}

// Names already recorded as missing are not searched again, so a folder has to be added before the
// first lookup of a font in it.
void Font::addFolder(std::string folder) { fontRegistry().folders.push_back(std::move(folder)); }

Font* Font::findAsset(std::string_view name) {
  auto& reg = fontRegistry();
  if (auto it = reg.fonts.find(name); it != reg.fonts.end()) return it->second.get();
  if (reg.missing.count(name)) return nullptr;
  std::vector<std::string> folders = reg.folders;
  folders.push_back("/usr/share/fonts/truetype/dejavu");
  std::string lastError;
  for (const auto& dir : folders) {
    std::string path = dir + "/" + std::string(name) + ".ttf";
    // A file that cannot be opened is passed over quietly; one that opens but fails to load is
    // logged, and the next folder is tried.
    if (!std::ifstream(path)) continue;
    if (auto f = load(path, lastError)) {
      Font* raw = f.get();
      reg.fonts.emplace(std::string(name), std::move(f));
      return raw;
    }
    log::error("{}", lastError);
  }
  reg.missing.emplace(std::string(name), true);
  return nullptr;
}

Font& Font::standard() {
  static Font* f = [] {
    Font* found = findAsset("DejaVuSans");
    if (!found)
      throw std::runtime_error(
          "DejaVuSans.ttf not found in /usr/share/fonts/truetype/dejavu: install fonts-dejavu-core "
          "(scripts/install-deps)");
    return found;
  }();
  return *f;
}

// Defined here because destroying info_ needs the complete Info type.
Font::~Font() = default;

float Font::scaleFor(float size) const { return size / unitsPerEm_; }

int Font::glyphIndex(char32_t c) const {
  int g = stbtt_FindGlyphIndex(&info_->face, static_cast<int>(c));
  // a code point the face lacks shows as the replacement character, not as nothing
  if (g == 0 && c != 0xFFFD) g = stbtt_FindGlyphIndex(&info_->face, 0xFFFD);
  return g;
}

float Font::advance(char32_t c, float size) const {
  int adv, lsb;
  stbtt_GetGlyphHMetrics(&info_->face, glyphIndex(c), &adv, &lsb);
  return static_cast<float>(adv) * scaleFor(size);
}

float Font::kerning(char32_t a, char32_t b, float size) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->face, glyphIndex(a), glyphIndex(b))) *
         scaleFor(size);
}

float Font::measure(std::string_view s, float size) const {
  float widest = 0, x = 0;
  char32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t c = decodeUtf8(s, i);
    if (c == '\n') {
      widest = std::max(widest, x);
      x = 0;
      // No kerning is applied across a line break.
      prev = 0;
      continue;
    }
    if (prev) x += kerning(prev, c, size);
    x += advance(c, size);
    prev = c;
  }
  return std::max(widest, x);
}

const Font::Glyph& Font::glyph(int index, int pixelSize) {
  // Pixel size in the high half, glyph index in the low half: each size of a glyph has its own
  // bitmap.
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint32_t>(index);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->face, static_cast<float>(pixelSize));
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info_->face, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  Glyph g;
  // stb's y runs downwards from the baseline, so the bottom edge is y1. A box from -10 to 4 has
  // height 14 and starts 4 pixels below the baseline.
  g.offset = vec2(x0, -y1);
  g.size = vec2(w, h);
  // Blank glyphs such as the space, and ones too big for a page, skip the atlas but are still
  // cached, with an empty uv.
  if (w > 0 && h > 0 && w + 2 * kPad <= kAtlasSize && h + 2 * kPad <= kAtlasSize) {
    // Glyphs fill shelves from left to right. At shelfX_ 1000 a glyph 30 wide needs 1032 with its
    // padding, so a new shelf starts above the tallest glyph of this one.
    if (shelfX_ + w + 2 * kPad > kAtlasSize) {
      shelfX_ = 0;
      shelfY_ += shelfHeight_;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + 2 * kPad > kAtlasSize) {
      // the page is full: the next one, a new one, or with every page full, start over;
      // glyphs still in use are rasterised again as they are asked for
      shelfX_ = shelfY_ = shelfHeight_ = 0;
      if (++page_ == static_cast<int>(pages_.size())) {
        if (pages_.size() < static_cast<size_t>(kMaxPages)) {
          addPage();
        } else {
          log::warning("font {}: all {} glyph atlas pages full, rebuilding them", name_, kMaxPages);
          // This also ends the life of Glyph references returned earlier, so a caller must finish
          // with one before asking for the next.
          glyphs_.clear();
          ++generation_;
          page_ = 0;
          for (Texture& p : pages_) {
            for (size_t a = 3; a < p.rgba.size(); a += 4) p.rgba[a] = 0;
            ++p.version;
          }
        }
      }
    }
    Texture& page = pages_[static_cast<size_t>(page_)];
    scratch_.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmap(&info_->face, scratch_.data(), w, h, w, scale, scale, index);
    int ax = shelfX_ + kPad, ay = shelfY_ + kPad;
    for (int r = 0; r < h; ++r)  // stb writes top row first; the atlas keeps GL's bottom-up order
      for (int col = 0; col < w; ++col)
        page.pixel(ax + col, ay + (h - 1 - r))[3] = scratch_[static_cast<size_t>(r) * w + col];
    g.uv = {{static_cast<float>(ax) / kAtlasSize, static_cast<float>(ay) / kAtlasSize},
            {static_cast<float>(ax + w) / kAtlasSize, static_cast<float>(ay + h) / kAtlasSize}};
    g.page = &page;
    shelfX_ += w + 2 * kPad;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * kPad);
    ++page.version;
  }
  // Map elements keep their address when others are added, so the reference holds until glyphs_ is
  // cleared.
  return glyphs_.emplace(key, g).first->second;
}

int Font::layout(std::string_view s, const Rect& box, const TextLayoutOptions& o,
                 std::vector<GlyphQuad>& out) {
  // 1. break into lines: at '\n', and at spaces when wrapping and the line would not fit
  lines_.clear();
  const float maxWidth = box.width();
  size_t lineBegin = 0, lastBreak = std::string_view::npos;
  float x = 0, widthAtBreak = 0;
  char32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    char32_t c = decodeUtf8(s, i);
    if (c == '\n') {
      lines_.push_back({lineBegin, at, x});
      lineBegin = i;
      x = 0;
      prev = 0;
      lastBreak = std::string_view::npos;
      continue;
    }
    float adv = (prev ? kerning(prev, c, o.size) : 0) + advance(c, o.size);
    if (c == ' ') {
      lastBreak = at;
      // Width before the space, so a trailing space does not shift centred or right-aligned lines.
      widthAtBreak = x;
    } else if (o.wrap && x + adv > maxWidth && lastBreak != std::string_view::npos) {
      // With advances of 10, no kerning and a width of 35, "ab cd" reaches 40 at 'c': "ab" is
      // stored with width 20 and the new line starts at 'c'. A word with no space before it on its
      // line runs past the width instead.
      lines_.push_back({lineBegin, lastBreak, widthAtBreak});
      lineBegin = lastBreak + 1;
      lastBreak = std::string_view::npos;
      // measure again what moved to the new line
      x = 0;
      prev = 0;
      for (size_t k = lineBegin; k < at;) {
        char32_t m = decodeUtf8(s, k);
        x += (prev ? kerning(prev, m, o.size) : 0) + advance(m, o.size);
        prev = m;
      }
      // prev has changed, so the kerning before c must be taken again.
      adv = (prev ? kerning(prev, c, o.size) : 0) + advance(c, o.size);
    }
    x += adv;
    prev = c;
  }
  // The last line is stored even when empty, so an empty string counts as one line.
  lines_.push_back({lineBegin, s.size(), x});

  // 2. and 3., again if the atlas was rebuilt on the way: the glyphs placed before it moved
  const size_t first = out.size();
  const uint32_t before = generation_;
  placeGlyphs(s, box, o, out);
  if (generation_ != before) {
    // Drops only the quads of this call; those the caller already had in `out` stay.
    out.resize(first);
    placeGlyphs(s, box, o, out);
  }
  return static_cast<int>(lines_.size());
}

void Font::placeGlyphs(std::string_view s, const Rect& box, const TextLayoutOptions& o,
                       std::vector<GlyphQuad>& out) {
  // 2. place the block
  const int n = static_cast<int>(lines_.size());
  const float lineH = lineHeight(o.size) * o.lineSpacing;
  // descent is negative, so subtracting it adds height: 3 lines of 20 with ascent 15 and descent
  // -5 make 40 + 20 = 60.
  const float blockH = (n - 1) * lineH + ascent(o.size) - descent(o.size);
  // MiddleRight is 5: 5 % 3 = 2 is the right column and 5 / 3 = 1 the middle row.
  const int column = static_cast<int>(o.align) % 3, row = static_cast<int>(o.align) / 3;
  float top = row == 0 ? box.max.y : row == 1 ? box.center().y + blockH * 0.5f : box.min.y + blockH;

  // 3. glyphs, rasterised at the size they will cover on screen
  // glyphs taller than a quarter of the atlas are drawn from a smaller rasterisation
  float wanted = o.size * o.rasterScale;
  const int pixelSize =
      std::isfinite(wanted) ? static_cast<int>(std::lround(std::clamp(wanted, 1.f, 256.f))) : 1;
  // Scales bitmap pixels back to text units. Size 14 at rasterScale 2.5 gives 35 pixels and 0.4
  // units per pixel; size 400 at scale 1 is capped at 256 and enlarged by 1.5625.
  const float unitsPerPixel = o.size / static_cast<float>(pixelSize);
  for (int li = 0; li < n; ++li) {
    const LineSpan& line = lines_[li];
    float baseline = top - ascent(o.size) - li * lineH;
    float pen = column == 0   ? box.min.x
                : column == 1 ? box.center().x - line.width * 0.5f
                              : box.max.x - line.width;
    char32_t prev = 0;
    for (size_t i = line.begin; i < line.end;) {
      char32_t c = decodeUtf8(s, i);
      if (prev) pen += kerning(prev, c, o.size);
      int gi = glyphIndex(c);
      const Glyph& g = glyph(gi, pixelSize);
      // Glyphs without a place in the atlas give no quad but still move the pen.
      if (g.size.x > 0 && g.size.y > 0 && g.uv.size().x > 0) {
        GlyphQuad q;
        q.rect.min = vec2(pen, baseline) + g.offset * unitsPerPixel;
        q.rect.max = q.rect.min + g.size * unitsPerPixel;
        q.uv = g.uv;
        q.texture = g.page;
        out.push_back(q);
      }
      // The pen moves by the font's own advance, not the bitmap's width, so positions match the
      // widths layout measured at any raster scale.
      pen += advance(c, o.size);
      prev = c;
    }
  }
}

}  // namespace engine::ui
