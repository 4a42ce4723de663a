/*
 * Draws a string as glyph quads, laying it out again only when something the layout depends on has
 * changed. The key in laid_ records those inputs beside the quads they produced; any new input to
 * the layout must join both the comparison and the stored key, or stale quads stay on screen.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeOf.h"

#include <cmath>

namespace engine::ui {

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing);
}

void Text::draw(const DrawContext& ctx) {
  // Written as !(fontSize > 0) so that NaN is refused as well.
  if (text.empty() || !(fontSize > 0) || !std::isfinite(fontSize)) return;
  Font& f = getFont();
  Laid& l = laid_;
  if (l.text != text || l.font != &f || l.generation != f.generation() || l.rect != ctx.rect ||
      l.size != fontSize || l.lineSpacing != lineSpacing || l.rasterScale != ctx.pixelsPerUnit ||
      l.align != alignment || l.wrap != wrap) {
    TextLayoutOptions o;
    o.size = fontSize;
    o.align = alignment;
    o.wrap = wrap;
    o.lineSpacing = lineSpacing;
    o.rasterScale = ctx.pixelsPerUnit;
    quads_.clear();
    f.layout(text, ctx.rect, o, quads_);
    l = {text,      &f,  f.generation(), ctx.rect, fontSize, lineSpacing, ctx.pixelsPerUnit,
         alignment, wrap};
  }
  // Colour is applied per draw and is not part of the key, so a tint change costs no layout.
  Color c = color * tint();
  for (const GlyphQuad& q : quads_) ctx.quad(q.rect, q.uv, c, &f.atlas());
}

}  // namespace engine::ui
