/// Font: a TrueType face (stb_truetype) with its metrics, a glyph atlas of pages filled on
/// demand (a new page when one is full, so no text goes missing at any size) and the text layout
/// the Text component draws with: UTF-8, line breaks, word wrap, nine-way alignment. Widths come
/// from the font's own advances and kerning, so they are exact.
#pragma once

#include "engine/ui/DrawList.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::ui {

/// Where a text block sits in its rectangle.
enum class TextAlign {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

/// One glyph placed by the layout: its rectangle (text space), its atlas page and uv there.
struct GlyphQuad {
  Rect rect;
  Rect uv;
  const Texture* texture = nullptr;
};

struct TextLayoutOptions {
  float size = 14;  // em size in text units
  TextAlign align = TextAlign::UpperLeft;
  bool wrap = true;       // break lines at spaces to fit the rectangle's width
  float lineSpacing = 1;  // multiple of the font's line height
  float rasterScale = 1;  // pixels per text unit, so glyphs are rasterised crisp
};

/// Decodes one code point at `i` and advances it; malformed bytes read as U+FFFD.
char32_t decodeUtf8(std::string_view s, size_t& i);

class Font {
 public:
  /// Loads a .ttf file; on failure returns nullptr and puts the reason in `error`.
  static std::unique_ptr<Font> load(const std::string& path, std::string& error);
  /// A font by name ("DejaVuSans"), loaded once from the font folders; nullptr if none.
  static Font* findAsset(std::string_view name);
  /// The font texts use when none is named.
  static Font& standard();
  /// Another folder to look for NAME.ttf in, searched before the system's DejaVu folder.
  static void addFolder(std::string folder);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  /// Text units per font unit at an em size.
  float scaleFor(float size) const;
  float ascent(float size) const { return ascent_ * scaleFor(size); }
  float descent(float size) const { return descent_ * scaleFor(size); }  // negative
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * scaleFor(size); }
  /// Advance of one code point, and the kerning between two.
  float advance(char32_t c, float size) const;
  float kerning(char32_t a, char32_t b, float size) const;
  /// Width of the widest line (lines split at '\n'), no wrapping.
  float measure(std::string_view utf8, float size) const;

  /// Lays out `utf8` in `box`, appending one quad per visible glyph. Returns the number of lines.
  int layout(std::string_view utf8, const Rect& box, const TextLayoutOptions& o,
             std::vector<GlyphQuad>& out);

  /// A page of the atlas the quads' uvs refer to (white, coverage in alpha). Pages are added
  /// as glyphs fill them and stay where they are, so a quad's page and uv hold until the
  /// atlas is rebuilt.
  const Texture& atlas(int page = 0) const { return pages_.at(static_cast<size_t>(page)); }
  int pages() const { return static_cast<int>(pages_.size()); }
  /// The most pages a font keeps; with all of them full the atlas starts over.
  static constexpr int kMaxPages = 8;
  /// Changes when the atlas is rebuilt, which moves every glyph: laid-out text must be redone.
  uint32_t generation() const { return generation_; }

 private:
  Font() = default;
  struct Glyph {
    Rect uv;
    const Texture* page = nullptr;
    vec2 offset{0};  // bitmap's bottom-left from the pen, pixels
    vec2 size{0};    // pixels
  };
  const Glyph& glyph(int index, int pixelSize);
  void addPage();
  void placeGlyphs(std::string_view s, const Rect& box, const TextLayoutOptions& o,
                   std::vector<GlyphQuad>& out);
  int glyphIndex(char32_t c) const;

  std::string name_;
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0, unitsPerEm_ = 2048;
  std::deque<Texture> pages_;  // a deque: a new page moves none of the others
  int page_ = 0;               // the page being filled
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint32_t generation_ = 1;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::vector<unsigned char> scratch_;
  struct LineSpan {
    size_t begin, end;
    float width;
  };
  std::vector<LineSpan> lines_;
};

}  // namespace engine::ui
