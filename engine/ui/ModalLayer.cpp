// The stack of modal layers over the canvases, and the panels and labels layers draw with.
#include "engine/ui/ModalLayer.h"

#include "engine/core/Component.h"

#include <algorithm>

namespace engine::ui {

// Drawn as a quad of the white sprite, so the panel shows in plain c. Corners run bottom-left,
// bottom-right, top-right, top-left.
void LayerDraw::panel(const Rect& r, Color c) {
  const Sprite& w = sprites::white();
  const vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  list_.quad(corners, w.uv, c, w.texture);
}

int LayerDraw::label(std::string_view text, const Rect& r, float size, Color c, TextAlign align,
                     bool wrap) {
  Font& f = Font::standard();
  TextLayoutOptions o;
  o.size = size;
  o.align = align;
  o.wrap = wrap;
  // The scratch is shared by all labels; leftovers from the previous one would be drawn again
  // here.
  glyphs_.clear();
  const int lines = f.layout(text, r, o, glyphs_);
  for (const GlyphQuad& q : glyphs_) {
    const vec2 corners[4] = {
        q.rect.min, {q.rect.max.x, q.rect.min.y}, q.rect.max, {q.rect.min.x, q.rect.max.y}};
    list_.quad(corners, q.uv, c, q.texture);
  }
  return lines;
}

// The owned flag is kept apart from the reference because a destroyed owner leaves it null, which
// would otherwise look like a layer that never had an owner.
bool LayerStack::live(const Entry& e) {
  if (!e.owned) return true;
  Component* c = e.owner.get();
  return c && c->isRunning();
}

LayerId LayerStack::push(ModalLayer& layer, LayerOptions options) {
  // Counting up before use makes the first serial 1, which leaves 0 to mean no layer.
  Entry e{&layer, LayerId{++next_}, options.order, options.owner != nullptr,
          Ref<Component>(options.owner)};
  // above every layer of its band or a lower one, below any higher band
  size_t at = 0;
  while (at < entries_.size() && entries_[at].order <= e.order) ++at;
  // With orders 0, 0, 1000 on the stack, a new layer of order 0 goes in at index 2: over its
  // equals, under the 1000.
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  return entries_[at].id;
}

void LayerStack::remove(LayerId id) {
  if (!id) return;
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void LayerStack::removeOwned() {
  // Layers pushed without an owner stay.
  std::erase_if(entries_, [](const Entry& e) { return e.owned; });
}

bool LayerStack::contains(LayerId id) const {
  if (!id) return false;
  // An entry whose owner has stopped counts as gone even before prune() erases it.
  for (const Entry& e : entries_)
    if (e.id == id) return live(e);
  return false;
}

ModalLayer* LayerStack::find(LayerId id) {
  if (!id) return nullptr;
  for (const Entry& e : entries_)
    if (e.id == id) return live(e) ? e.layer : nullptr;
  return nullptr;
}

void LayerStack::prune() {
  std::erase_if(entries_, [](const Entry& e) { return !live(e); });
}

LayerId LayerStack::pressTarget(vec2 position) {
  // Pruning comes first because the loop calls into the layers, and one whose owner is gone may no
  // longer exist.
  prune();
  for (size_t i = entries_.size(); i-- > 0;) {
    ModalLayer& l = *entries_[i].layer;
    // A blocking layer ends the search even when the point misses it, so nothing beneath is asked.
    if (l.hitTest(position) || l.blocks()) return entries_[i].id;
  }
  return {};
}

// Not const, as the search also prunes the stack.
bool LayerStack::covers(vec2 position) { return static_cast<bool>(pressTarget(position)); }

bool LayerStack::holdsPointer() const {
  // Being const, this cannot prune, so live() has to be tested before the layer is called.
  for (const Entry& e : entries_)
    if (live(e) && e.layer->holdsPointer()) return true;
  return false;
}

bool LayerStack::holdsKeyboard() const {
  for (const Entry& e : entries_)
    if (live(e) && e.layer->holdsKeyboard()) return true;
  return false;
}

}  // namespace engine::ui
