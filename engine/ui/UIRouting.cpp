// Pointer routing: a press goes to the topmost layer that takes it, else to the graphic under it;
// the pointer then stays with what took the press until it is released.
#include "engine/ui/UISystem.h"

#include "engine/ui/InputField.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Turns pointer positions into calls on behaviours. A press, a move that is not skipped and the
// release of a canvas press each lay the canvases out afresh, find the top graphic and update the
// pointer's hover chain. A press climbs from the graphic to the nearest object with a running
// behaviour and stores it in the pointer's slot, which later drags and the release read back.
// Modal layers are asked first, and one that takes a press is stored in the slot instead.
bool hasRunningBehaviour(const SceneObject& o) {
  for (Component* c : o.components())
    if (c->isRunning() && dynamic_cast<Behaviour*>(c)) return true;
  return false;
}

/// A screen point in the space of a node whose placement is `m` (x-y plane only); false when
/// the node is squashed flat (a zero scale) and covers nothing.
bool toLocal(const mat4& m, vec2 screen, vec2& out) {
  // Solves a 2x2 system by Cramer's rule. With scale 2 and origin (100, 50), the screen point
  // (110, 70) gives d = (10, 20) and det = 4, so the local point is (5, 10).
  vec2 a(m[0]), b(m[1]), d = screen - vec2(m[3]);
  float det = a.x * b.y - b.x * a.y;
  if (std::abs(det) < 1e-12f) return false;
  out = {(d.x * b.y - b.x * d.y) / det, (a.x * d.y - d.x * a.y) / det};
  return true;
}

// Activity is tested at each call, so an object that its own onPointerUp switches off gets no
// onPointerClick.
template <class F>
void deliver(SceneObject* o, F&& f) {
  if (o && o->activeInHierarchy()) o->forEachBehaviour(f);
}

}  // namespace

const UISystem::Item* UISystem::hitItem(vec2 position) {
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& it = items_[i];
    if (!it.graphic->raycastTarget || !it.graphic->isRunning()) continue;
    vec2 local;
    if (toLocal(it.object->node().localToWorld(), position, local) && it.rect.contains(local))
      return &it;
  }
  return nullptr;
}

SceneObject* UISystem::raycast(vec2 position) {
  // The items hold raw pointers and rectangles from the last layout, so they are rebuilt before
  // the hit test.
  layout();
  const Item* it = hitItem(position);
  return it ? it->object : nullptr;
}

// Any running Behaviour stops the climb, even one that ignores pointers, so adding a script to a
// label inside a button takes the button's presses away.
SceneObject* UISystem::receiverOf(SceneObject* hit) const {
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
    if (hasRunningBehaviour(n->object())) return &n->object();
  return nullptr;
}

UISystem::Pointer& UISystem::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return p;
  for (Pointer& p : pointers_)
    if (!p.used) {
      // A free slot may still carry its former pointer's press, layer and hover list, so these are
      // cleared before reuse.
      p.used = true;
      p.id = id;
      p.down = false;
      p.press.reset();
      p.layer = {};
      p.hovered.clear();
      return p;
    }
  // more fingers than slots: the oldest slot is taken over
  Pointer& p = pointers_.back();
  p = Pointer{};
  p.used = true;
  p.id = id;
  return p;
}

vec2 UISystem::pointerPosition(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.used && p.id == pointerId) return p.position;
  return vec2(0);
}

PointerEvent UISystem::event(const Pointer& p, vec2 position, SceneObject* hit) const {
  PointerEvent e;
  e.position = position;
  // Measured from the stored position, so callers build the event before they overwrite
  // p.position; the other order would make the delta zero.
  e.delta = position - p.position;
  e.pressPosition = p.pressPosition;
  e.button = p.button;
  e.pointerId = p.id;
  e.hit = hit;
  return e;
}

// Only objects that drop out of the chain hear onPointerExit: moving between two buttons of one
// panel tells the first button, not the panel.
void UISystem::hoverTo(Pointer& p, SceneObject* hit, const PointerEvent& e) {
  chain_.clear();
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
    chain_.emplace_back(&n->object());
  for (const Ref<SceneObject>& old : p.hovered) {
    if (std::find(chain_.begin(), chain_.end(), old) != chain_.end()) continue;
    deliver(old.get(), [&](Behaviour& b) { b.onPointerExit(e); });
  }
  p.hovered.assign(chain_.begin(), chain_.end());
}

void UISystem::pointerDown(int pointerId, vec2 position, int button) {
  layout();
  Pointer& p = pointer(pointerId);
  if (LayerId top = layers_.pressTarget(position)) {
    // the layer keeps this pointer; the canvases below hear nothing of the press
    p.layer = top;
    p.button = button;
    p.pressPosition = position;
    PointerEvent e = event(p, position, nullptr);
    p.position = position;
    if (ModalLayer* l = layers_.find(top)) l->pointerDown(e);
    return;
  }
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  p.layer = {};
  p.button = button;
  p.pressPosition = position;
  PointerEvent e = event(p, position, hit);
  p.position = position;
  hoverTo(p, hit, e);
  SceneObject* receiver = receiverOf(hit);
  // a press anywhere but on the field being edited ends its edit
  if (InputField* f = focused(); f && &f->object() != receiver) focus(nullptr);
  // Set even when nothing received the press; the empty p.press then makes the drag and the
  // release do nothing.
  p.down = true;
  p.press = Ref<SceneObject>(receiver);
  deliver(receiver, [&](Behaviour& b) { b.onPointerDown(e); });
}

void UISystem::pointerMove(int pointerId, vec2 position) {
  Pointer& p = pointer(pointerId);
  // A still pointer skips the layout, except while its hover list is empty, so a first event at
  // the stored position is still processed.
  if (position == p.position && p.hovered.size()) return;
  layout();
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  PointerEvent e = event(p, position, hit);
  p.position = position;
  hoverTo(p, hit, e);
  if (p.layer) {
    if (ModalLayer* l = layers_.find(p.layer)) l->pointerMove(e);
    return;
  }
  // Drags go to the object that took the press, wherever the pointer is now, so a handle keeps
  // following a pointer that slid off it.
  if (p.down)
    if (SceneObject* pressed = p.press.get())
      for (Component* c : pressed->components())
        if (auto* s = dynamic_cast<Selectable*>(c); s && s->isRunning())
          guarded(*s, "onPointerDrag", [&] { s->onPointerDrag(e); });
}

void UISystem::pointerUp(int pointerId, vec2 position, int button) {
  Pointer& p = pointer(pointerId);
  // There is no return after the layer's release: the code below still frees a touch's slot or
  // ends a canvas press that is also open.
  if (LayerId held = p.layer) {
    if (position != p.position) pointerMove(pointerId, position);
    p.layer = {};
    p.button = button;
    if (ModalLayer* l = layers_.find(held)) l->pointerUp(event(p, position, nullptr));
  }
  if (!p.down) {
    p.position = position;
    if (pointerId != PointerEvent::kMouse) p.used = false;
    return;
  }
  if (position != p.position) pointerMove(pointerId, position);
  // The drag handlers just run may have moved or hidden graphics, so the release is tested against
  // a new layout.
  layout();
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  p.button = button;
  PointerEvent e = event(p, position, hit);
  SceneObject* pressed = p.press.get();
  // The press is cleared before delivery, so a handler that feeds in another pointer event does
  // not find it still open.
  p.down = false;
  p.press.reset();
  deliver(pressed, [&](Behaviour& b) { b.onPointerUp(e); });
  // a click is a release over the object that took the press
  if (pressed && receiverOf(hit) == pressed)
    deliver(pressed, [&](Behaviour& b) { b.onPointerClick(e); });
  if (pointerId != PointerEvent::kMouse) {
    // a finger that lifts leaves whatever it was on
    hoverTo(p, nullptr, e);
    p.used = false;
  }
}

// Skips the hit test and the modal layers, so a covered target is clicked too. It also returns
// false when neither the target nor a parent has a running behaviour.
bool UISystem::click(SceneObject& target) {
  if (!target.activeInHierarchy()) return false;
  layout();
  SceneObject* receiver = receiverOf(&target);
  if (!receiver) return false;
  vec2 at(target.node().position());
  if (auto* r = target.getComponent<RectNode>()) at = r->screenRect().center();
  PointerEvent e;
  e.position = e.pressPosition = at;
  e.pointerId = PointerEvent::kMouse;
  e.hit = &target;
  if (InputField* f = focused(); f && &f->object() != receiver) focus(nullptr);
  deliver(receiver, [&](Behaviour& b) { b.onPointerDown(e); });
  deliver(receiver, [&](Behaviour& b) { b.onPointerUp(e); });
  deliver(receiver, [&](Behaviour& b) { b.onPointerClick(e); });
  return true;
}

}  // namespace engine::ui
