#include "engine/ui/Text.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/Strings.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing)
      .field("translate", &Text::translate);
}

const std::string& Text::shownText() const {
  if (!translate || composed_) return text;
  Strings& strings = Strings::shared();
  const uint32_t generation = strings.generation();
  if (shownGeneration_ != generation || shownFor_ != text) {
    shownFor_.assign(text);
    shownGeneration_ = generation;
    translated_ = strings.translate(text, shown_);
  }
  return translated_ ? shown_ : text;
}

void Text::draw(const DrawContext& ctx) {
  if (text.empty() || !(fontSize > 0) || !std::isfinite(fontSize)) return;
  const std::string& shown = shownText();
  Font& f = getFont();
  Laid& l = laid_;
  if (l.text != shown || l.font != &f || l.generation != f.generation() || l.rect != ctx.rect ||
      l.size != fontSize || l.lineSpacing != lineSpacing || l.rasterScale != ctx.pixelsPerUnit ||
      l.align != alignment || l.wrap != wrap) {
    TextLayoutOptions o;
    o.size = fontSize;
    if (&shown != &text) {
      // a translation takes no more room than the English: where that fitted its box on one
      // line, so does the translation (smaller if need be, keeping a little of the margin the
      // English left); where it did not, no wider than it
      const float room = ctx.rect.width(), english = f.measure(text, fontSize);
      const float limit = english <= room ? std::max(english, room * 0.9f) : (wrap ? 0.f : english);
      const float width = f.measure(shown, fontSize);
      if (limit > 0 && width > limit) o.size = fontSize * limit / width;
    }
    o.align = alignment;
    o.wrap = wrap;
    o.lineSpacing = lineSpacing;
    o.rasterScale = ctx.pixelsPerUnit;
    quads_.clear();
    f.layout(shown, ctx.rect, o, quads_);
    l = {shown,     &f,  f.generation(), ctx.rect, fontSize, lineSpacing, ctx.pixelsPerUnit,
         alignment, wrap};
  }
  Color c = color * tint();
  for (const GlyphQuad& q : quads_) ctx.quad(q.rect, q.uv, c, q.texture);
}

}  // namespace engine::ui
