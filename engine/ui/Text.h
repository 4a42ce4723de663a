/// Text: a UTF-8 string drawn in a font (DejaVu Sans unless named), at a size, aligned in the
/// object's rectangle, wrapped at spaces. Its width can be measured, so layouts can fit it.
/// `text` is kept as written (English); it shows in the player's language through the string
/// tables (Strings.h) unless `translate` is off, and switches at once when the language does.
/// A translation that is wider than its box, where the English fitted it on one line, is drawn
/// smaller until it fits.
#pragma once

#include "engine/reflect/Codec.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace engine::ui {

class Text : public Graphic {
  ENGINE_COMPONENT(Text, Graphic)

 public:
  std::string text;
  Asset<Font> font;
  float fontSize = 14;
  TextAlign alignment = TextAlign::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;
  /// Off for texts that are no words of the game's (a name typed by the player, a path).
  bool translate = true;

  /// The text as written (the string tables' key).
  const std::string& getText() const { return text; }
  void setText(std::string_view t) {
    text.assign(t);
    composed_ = false;
  }
  /// A text a program composed from words it translated itself (tr() in Strings.h) around
  /// names or other parts no table holds: shown as it stands, until the next setText.
  void setShownText(std::string_view t) {
    text.assign(t);
    composed_ = true;
  }
  /// The text as the player sees it, in the active language.
  const std::string& shownText() const;
  Font& getFont() const { return font.ptr ? *font.ptr : Font::standard(); }
  /// The width of the shown text on one line per '\n', unwrapped, in canvas units.
  float preferredWidth() const { return getFont().measure(shownText(), fontSize); }

  void draw(const DrawContext& ctx) override;

 private:
  // the last layout and what it was made from: most texts stay the same frame after frame
  std::vector<GlyphQuad> quads_;
  // the shown text and what it was looked up from
  mutable std::string shown_, shownFor_;
  mutable uint32_t shownGeneration_ = 0;
  mutable bool translated_ = false;
  bool composed_ = false;
  struct Laid {
    std::string text;
    const Font* font = nullptr;
    uint32_t generation = 0;
    Rect rect;
    float size = 0, lineSpacing = 0, rasterScale = 0;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = false;
  } laid_;
};

// member names for scene files
inline EnumDesc describeEnum(TextAlign*) {
  return {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
          {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
          {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

}  // namespace engine::ui
