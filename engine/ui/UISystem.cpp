#include "engine/ui/UISystem.h"

#include "engine/ads/HouseAds.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Type.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Overlay.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyText.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchStick.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void registerUITypes() {
  registerType<RectNode>();
  registerType<Canvas>();
  registerType<Graphic>();
  registerType<Image>();
  registerType<Text>();
  registerType<Selectable>();
  registerType<Button>();
  registerType<Toggle>();
  registerType<Slider>();
  registerType<Scrollbar>();
  registerType<Dropdown>();
  registerType<InputField>();
  registerType<TouchStick>();
}

namespace {

bool hasRunningBehaviour(const SceneObject& o) {
  for (Component* c : o.components())
    if (c->isRunning() && dynamic_cast<Behaviour*>(c)) return true;
  return false;
}

/// A screen point in the space of a node whose placement is `m` (x-y plane only); false when
/// the node is squashed flat (a zero scale) and covers nothing.
bool toLocal(const mat4& m, vec2 screen, vec2& out) {
  vec2 a(m[0]), b(m[1]), d = screen - vec2(m[3]);
  float det = a.x * b.y - b.x * a.y;
  if (std::abs(det) < 1e-12f) return false;
  out = {(d.x * b.y - b.x * d.y) / det, (a.x * d.y - d.x * a.y) / det};
  return true;
}

template <class F>
void deliver(SceneObject* o, F&& f) {
  if (o && o->activeInHierarchy()) o->forEachBehaviour(f);
}

constexpr Color kListBack{0.97f, 0.97f, 0.97f, 1};
constexpr Color kListSelected{0.75f, 0.85f, 1, 1};
constexpr Color kListText{0.1f, 0.1f, 0.1f, 1};

}  // namespace

UISystem::UISystem() { registerUITypes(); }
void UISystem::onAttach() {
  // the UI reads the input service's pointer and keys (Input runs first by its place in the
  // frame); the screen size it reports from the start is the one already taken into account
  Input& in = world().system<Input>();
  inputScreen_ = {in.screenWidth(), in.screenHeight()};
}
UISystem::~UISystem() = default;

void UISystem::onPhase(Phase p) {
  if (p != Phase::Input) return;
  World& w = world();
  if (!overlay_) overlay_ = overlays::add(w, [this](Painter2D& painter) { paint(painter); });
  layout();
  input_ = w.findSystem<Input>();
  if (input_) pump(*input_);
}

Inspector& UISystem::inspector() {
  if (!inspector_) inspector_ = std::make_unique<Inspector>();
  return *inspector_;
}

void UISystem::pump(const Input& in) {
  // a screen size the input reports (a window resize, a script) replaces the one set
  glm::ivec2 size(in.screenWidth(), in.screenHeight());
  if (size != inputScreen_) {
    inputScreen_ = size;
    screen_ = vec2(size);
  }
  // the tools for people: F1 the inspector, F3 the debug drawing
  if (in.getKeyDown(Key::F1)) inspector().toggle();
  if (in.getKeyDown(Key::F3)) debug::setShown(!debug::shown());
  // what the inspector's window takes, the game does not see
  bool inspecting = inspector_ && inspector_->visible();
  if (inspecting && inspector_->wantsPointer()) return;
  const int mouse = PointerEvent::kMouse;
  vec2 at = in.pointerPosition();
  if (at != mouseSeen_) {
    mouseSeen_ = at;
    pointerMove(mouse, at);
  }
  for (int b = 0; b < 3; ++b) {
    // a press and a release within one frame still make a click
    bool pressed = in.getPointerButtonDown(b) || in.getPointerButton(b);
    if (pressed && !mouseHeld_[b]) {
      mouseHeld_[b] = true;
      pointerDown(mouse, at, b);
    }
    if (mouseHeld_[b] && !in.getPointerButton(b)) {
      mouseHeld_[b] = false;
      pointerUp(mouse, at, b);
    }
  }
  // touches: a new id presses, a move drags, an end (or an id that vanished) releases
  for (const Touch& t : in.touches()) {
    bool known = false;
    for (const Pointer& p : pointers_) known = known || (p.used && p.id == t.id && p.down);
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (!known && !ended) pointerDown(t.id, t.position);
    else if (known && ended) pointerUp(t.id, t.position);
    else if (known) pointerMove(t.id, t.position);
  }
  for (Pointer& p : pointers_) {
    if (!p.used || p.id == mouse || !p.down) continue;
    bool present = false;
    for (const Touch& t : in.touches()) present = present || t.id == p.id;
    if (!present) pointerUp(p.id, p.position);
  }
  if (focused() && !(inspecting && inspector_->wantsKeyboard())) pumpKeys(in);
}

void UISystem::pumpKeys(const Input& in) {
  if (in.getKeyDown(Key::Backspace)) pressBackspace();
  bool shift = in.getKey(Key::LeftShift) || in.getKey(Key::RightShift);
  char typed[2] = {0, 0};
  for (int k = 0; k < kKeyCount; ++k) {
    if (!in.getKeyDown(static_cast<Key>(k))) continue;
    typed[0] = keyChar(static_cast<Key>(k), shift);
    if (typed[0]) typeText(typed);
  }
  if (in.getKeyDown(Key::Return)) pressReturn();
}

void UISystem::paint(Painter2D& painter) {
  // the image being painted decides the size
  vec2 size(painter.width(), painter.height());
  if (size.x > 0 && size.y > 0) screen_ = size;
  const DrawList& l = build();
  painter.clearScissor();
  for (const DrawCommand& c : l.commands()) {
    uint32_t id = 0;
    if (const Texture* t = c.texture) {
      if (t->gpuTexture == 0 || t->gpuVersion != t->version) {
        t->gpuTexture = painter.uploadTexture(t->gpuTexture, t->width, t->height, t->rgba.data());
        t->gpuVersion = t->version;
      }
      id = t->gpuTexture;
    }
    painter.draw(l.vertices().data(), l.vertices().size(), l.indices().data() + c.firstIndex, c.indexCount, id,
                 Style2D::Image);
  }
  paintInspector(painter);
}

void UISystem::paintInspector(Painter2D& painter) {
  if (!inspector_ || !inspector_->visible()) return;
  World& w = world();
  double now = w.clock().unscaledTime();
  float dt = lastPaint_ < 0 ? 1.f / 60.f : static_cast<float>(now - lastPaint_);
  lastPaint_ = now;
  inspector_->paint(w, input_, painter, dt);
}

void UISystem::onSceneUnload() {
  for (Pointer& p : pointers_) {
    p.press.reset();
    p.hovered.clear();
    p.down = false;
  }
  focused_.reset();
  openList_.reset();
}

// ---- layout ----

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

// ---- raycasts and routing ----

const UISystem::Item* UISystem::hitItem(vec2 position) {
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& it = items_[i];
    if (!it.graphic->raycastTarget || !it.graphic->isRunning()) continue;
    vec2 local;
    if (toLocal(it.object->node().localToWorld(), position, local) && it.rect.contains(local)) return &it;
  }
  return nullptr;
}

SceneObject* UISystem::raycast(vec2 position) {
  layout();
  const Item* it = hitItem(position);
  return it ? it->object : nullptr;
}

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
      p.used = true;
      p.id = id;
      p.down = false;
      p.press.reset();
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
  e.delta = position - p.position;
  e.pressPosition = p.pressPosition;
  e.button = p.button;
  e.pointerId = p.id;
  e.hit = hit;
  return e;
}

void UISystem::hoverTo(Pointer& p, SceneObject* hit, const PointerEvent& e) {
  chain_.clear();
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent()) chain_.emplace_back(&n->object());
  for (const Ref<SceneObject>& old : p.hovered) {
    if (std::find(chain_.begin(), chain_.end(), old) != chain_.end()) continue;
    deliver(old.get(), [&](Behaviour& b) { b.onPointerExit(e); });
  }
  p.hovered.assign(chain_.begin(), chain_.end());
}

void UISystem::pointerDown(int pointerId, vec2 position, int button) {
  layout();
  if (overlayPress(position)) return;
  Pointer& p = pointer(pointerId);
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  p.button = button;
  p.pressPosition = position;
  PointerEvent e = event(p, position, hit);
  p.position = position;
  hoverTo(p, hit, e);
  SceneObject* receiver = receiverOf(hit);
  // a press anywhere but on the field being edited ends its edit
  if (InputField* f = focused(); f && &f->object() != receiver) focus(nullptr);
  p.down = true;
  p.press = Ref<SceneObject>(receiver);
  deliver(receiver, [&](Behaviour& b) { b.onPointerDown(e); });
}

void UISystem::pointerMove(int pointerId, vec2 position) {
  Pointer& p = pointer(pointerId);
  if (position == p.position && p.hovered.size()) return;
  layout();
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  PointerEvent e = event(p, position, hit);
  p.position = position;
  hoverTo(p, hit, e);
  if (p.down)
    if (SceneObject* pressed = p.press.get())
      for (Component* c : pressed->components())
        if (auto* s = dynamic_cast<Selectable*>(c); s && s->isRunning())
          guarded(*s, "onPointerDrag", [&] { s->onPointerDrag(e); });
}

void UISystem::pointerUp(int pointerId, vec2 position, int button) {
  Pointer& p = pointer(pointerId);
  if (!p.down) {
    p.position = position;
    if (pointerId != PointerEvent::kMouse) p.used = false;
    return;
  }
  if (position != p.position) pointerMove(pointerId, position);
  layout();
  const Item* it = hitItem(position);
  SceneObject* hit = it ? it->object : nullptr;
  p.button = button;
  PointerEvent e = event(p, position, hit);
  SceneObject* pressed = p.press.get();
  p.down = false;
  p.press.reset();
  deliver(pressed, [&](Behaviour& b) { b.onPointerUp(e); });
  // a click is a release over the object that took the press
  if (pressed && receiverOf(hit) == pressed) deliver(pressed, [&](Behaviour& b) { b.onPointerClick(e); });
  if (pointerId != PointerEvent::kMouse) {
    // a finger that lifts leaves whatever it was on
    hoverTo(p, nullptr, e);
    p.used = false;
  }
}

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

// ---- keyboard ----

InputField* UISystem::focused() const { return static_cast<InputField*>(focused_.get()); }

void UISystem::focus(InputField* field) {
  InputField* old = focused();
  if (old == field) return;
  focused_ = Ref<Component>(field);
  if (old) old->onEndEdit.invoke(old->text());
}

void UISystem::typeText(std::string_view utf8) {
  if (InputField* f = focused()) f->typeText(utf8);
}

void UISystem::pressBackspace() {
  if (InputField* f = focused()) f->backspace();
}

void UISystem::pressReturn() { focus(nullptr); }

// ---- overlays: the open drop-down list, the house ads ----

Dropdown* UISystem::openList() const { return static_cast<Dropdown*>(openList_.get()); }
void UISystem::openList(Dropdown& d) { openList_ = Ref<Component>(&d); }
void UISystem::closeList() { openList_.reset(); }

namespace {
/// The rows of an open list: under the drop-down, or above it when they would leave the screen.
Rect listRow(const Rect& box, int i, int count) {
  float h = std::max(box.height(), 1.f);
  bool below = box.min.y - h * count >= 0;
  float y = below ? box.min.y - h * (i + 1) : box.max.y + h * (count - 1 - i);
  return {{box.min.x, y}, {box.max.x, y + h}};
}
HouseAds* houseAds() { return dynamic_cast<HouseAds*>(&AdService::shared()); }
Rect bannerRect(const AdState& s, vec2 screen) {
  glm::ivec2 e = bannerExtent(s.bannerSize, static_cast<int>(screen.x), static_cast<int>(screen.y));
  float x = (screen.x - static_cast<float>(e.x)) * 0.5f;
  float y = s.bannerPosition == BannerPosition::Bottom ? 0 : screen.y - static_cast<float>(e.y);
  return Rect::fromPosSize({x, y}, vec2(e));
}
constexpr const char* kCreatives[] = {"Shmup: the next stage waits!", "Collect every medal", "The boss is back"};
Rect dropdownBox(Dropdown& d) {
  if (auto* r = d.getComponent<RectNode>()) return r->screenRect();
  vec2 p(d.node().position());
  return {p, p};
}
}  // namespace

bool UISystem::overlayAt(vec2 position) {
  if (HouseAds* ads = houseAds()) {
    if (ads->state().interstitialOpen) return true;
    if (ads->state().bannerShown && bannerRect(ads->state(), screen_).contains(position)) return true;
  }
  return openList() != nullptr;
}

bool UISystem::overlayPress(vec2 position) {
  HouseAds* ads = houseAds();
  if (ads && ads->state().interstitialOpen) {
    // the interstitial covers the screen; a click anywhere closes it
    ads->click();
    return true;
  }
  if (Dropdown* d = openList()) {
    if (!d->isRunning()) {
      closeList();
      return false;
    }
    Rect box = dropdownBox(*d);
    int n = static_cast<int>(d->options.size());
    closeList();
    for (int i = 0; i < n; ++i)
      if (listRow(box, i, n).contains(position)) {
        guarded(*d, "onValueChanged", [&] { d->setValue(i); });
        break;
      }
    return true;  // a press beside the list only closes it
  }
  // the banner is the ad network's: a press on it never reaches the game below
  return ads && ads->state().bannerShown && bannerRect(ads->state(), screen_).contains(position);
}

void UISystem::panel(const Rect& r, Color c) {
  const Sprite& w = sprites::white();
  const vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  list_.quad(corners, w.uv, c, w.texture);
}

void UISystem::label(std::string_view text, const Rect& r, float size, Color c, TextAlign align) {
  Font& f = Font::standard();
  TextLayoutOptions o;
  o.size = size;
  o.align = align;
  o.wrap = false;
  glyphs_.clear();
  f.layout(text, r, o, glyphs_);
  for (const GlyphQuad& q : glyphs_) {
    const vec2 corners[4] = {q.rect.min, {q.rect.max.x, q.rect.min.y}, q.rect.max, {q.rect.min.x, q.rect.max.y}};
    list_.quad(corners, q.uv, c, &f.atlas());
  }
}

void UISystem::drawOverlays() {
  if (Dropdown* d = openList(); d && d->isRunning()) {
    Rect box = dropdownBox(*d);
    int n = static_cast<int>(d->options.size());
    float size = d->captionText ? d->captionText->fontSize : 14;
    if (Canvas* c = d->getComponentInParent<Canvas>()) size *= c->scaleFor(screen_);
    for (int i = 0; i < n; ++i) {
      Rect row = listRow(box, i, n);
      panel(row, i == d->value() ? kListSelected : kListBack);
      Rect inner{row.min + vec2(8, 0), row.max - vec2(8, 0)};
      label(d->options[i], inner, size, kListText, TextAlign::MiddleLeft);
    }
  }
  HouseAds* ads = houseAds();
  if (ads && ads->state().bannerShown) {
    Rect b = bannerRect(ads->state(), screen_);
    panel(b, {0.12f, 0.12f, 0.16f, 1});
    label("House ad: play Shmup", b, b.height() * 0.45f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  }
  if (ads && ads->state().interstitialOpen) {
    Rect full{{0, 0}, screen_};
    panel(full, {0.05f, 0.05f, 0.08f, 0.94f});
    float size = std::min(screen_.x, screen_.y) * 0.08f;
    int n = static_cast<int>(std::size(kCreatives));
    label(kCreatives[((ads->state().creative % n) + n) % n], full, size, {1, 1, 1, 1}, TextAlign::MiddleCenter);
    Rect hint{{0, screen_.y * 0.1f}, {screen_.x, screen_.y * 0.2f}};
    label("Tap to close", hint, size * 0.5f, {0.8f, 0.8f, 0.8f, 1}, TextAlign::MiddleCenter);
  }
  if (cursor_ && cursor_->texture) {
    vec2 at = pointerPosition(PointerEvent::kMouse);
    // the hot spot counts from the top-left, screen y from the bottom
    Rect r{{at.x - cursorHotspot_.x, at.y + cursorHotspot_.y - cursor_->size.y},
           {at.x - cursorHotspot_.x + cursor_->size.x, at.y + cursorHotspot_.y}};
    const vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    list_.quad(corners, cursor_->uv, Color(1), cursor_->texture);
  }
}

void UISystem::setCursor(const Sprite* sprite, vec2 hotspot) {
  cursor_ = sprite;
  cursorHotspot_ = hotspot;
}

void UISystem::setCursor(const Texture* texture, vec2 hotspot) {
  if (!texture) {
    setCursor(static_cast<const Sprite*>(nullptr), hotspot);
    return;
  }
  cursorSprite_.name = texture->name;
  cursorSprite_.texture = texture;
  cursorSprite_.uv = {{0, 0}, {1, 1}};
  cursorSprite_.size = vec2(texture->width, texture->height);
  setCursor(&cursorSprite_, hotspot);
}

// ---- drawing ----

void UISystem::drawItem(const Item& item) {
  const mat4& m = item.object->node().localToWorld();
  DrawContext ctx{list_, m, item.rect, glm::length(vec3(m[1]))};
  if (!(ctx.pixelsPerUnit > 0) || !std::isfinite(ctx.pixelsPerUnit)) return;  // squashed flat: nothing to see
  guarded(*item.graphic, "draw", [&] { item.graphic->draw(ctx); });
}

const DrawList& UISystem::build() {
  layout();
  list_.clear();
  for (const Item& it : items_) drawItem(it);
  drawOverlays();
  return list_;
}

}  // namespace engine::ui
