// UI layout: every running canvas, in sorting order, and the rectangles of its nodes, collected
// as the list of graphics that routing hits and drawing walks (later ones lie on top).
#include "engine/ui/UISystem.h"

#include "engine/reflect/Type.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectNode.h"

namespace engine::ui {

void UISystem::layout() {
  canvases_.clear();
  items_.clear();
  PoolBase* pool = world().pool(typeOf<Canvas>());
  if (!pool) return;
  for (Component* c : pool->live()) {
    if (!c->isRunning()) continue;
    // a canvas inside another is laid out as part of it
    Node* parent = c->node().parent();
    if (parent && parent->object().getComponentInParent<Canvas>()) continue;
    canvases_.push_back(static_cast<Canvas*>(c));
  }
  // insertion sort: stable and allocation-free for the handful of canvases a scene has
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  for (Canvas* c : canvases_) visit(c->node(), Rect{}, true);
}

void UISystem::visit(Node& n, const Rect& parentRect, bool root) {
  SceneObject& o = n.object();
  if (!o.activeInHierarchy()) return;
  Rect rect;
  if (root) {
    Canvas* c = o.getComponent<Canvas>();
    c->layout(screen_);
    rect = c->rect();
  } else if (RectNode* r = o.getComponent<RectNode>(); r && r->enabled()) {
    r->layout(parentRect, n.parent());
    rect = r->rect();
  } else {
    // a plain node spans its parent's rectangle, seen from where it stands
    vec2 lp(n.localPosition());
    vec2 ls(n.localScale());
    vec2 s(ls.x != 0 ? ls.x : 1, ls.y != 0 ? ls.y : 1);
    rect = {(parentRect.min - lp) / s, (parentRect.max - lp) / s};
  }
  for (Component* c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c); g && g->isRunning()) items_.push_back({g, &o, rect});
  for (Node* child : n.children()) visit(*child, rect, false);
}

}  // namespace engine::ui
