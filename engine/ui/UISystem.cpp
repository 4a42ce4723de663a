// The UI service's frame: fed from the input state (the layers see it first), then the draw list
// built from the canvases, the layers and the cursor, and painted through the renderer's overlay.
#include "engine/ui/UISystem.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Type.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Strings.h"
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

UISystem::UISystem() { registerUITypes(); }
void UISystem::onAttach() {
  // the UI reads the input service's pointer and keys (Input runs first by its place in the
  // frame); the screen size it reports from the start is the one already taken into account
  Input& in = world().system<Input>();
  inputScreen_ = {in.screenWidth(), in.screenHeight()};
  // a new world shows the player's kept language from its first frame
  Strings::shared().applyKept();
}
UISystem::~UISystem() = default;

void UISystem::onPhase(Phase p) {
  if (p != Phase::Input) return;
  World& w = world();
  if (!overlay_) overlay_ = overlays::add(w, [this](Painter2D& painter) { paint(painter); });
  layout();
  if (const Input* in = w.findSystem<Input>()) pump(*in);
}

void UISystem::pump(const Input& in) {
  // a screen size the input reports (a window resize, a script) replaces the one set
  glm::ivec2 size(in.screenWidth(), in.screenHeight());
  if (size != inputScreen_) {
    inputScreen_ = size;
    screen_ = vec2(size);
  }
  // a layer with a window of its own (the app's inspector) reads the input first
  layers_.forEach([&](ModalLayer& l) { l.onInput(in); });
  // F3 shows and hides the debug drawing
  if (in.getKeyDown(Key::F3)) debug::setShown(!debug::shown());
  // what such a window takes, the game does not see
  if (layers_.holdsPointer()) return;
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
      // one finger is one press: the pointer a platform makes of a touch is left to the touch
      mouseShadow_[b] = in.touchCount() > 0;
      if (!mouseShadow_[b]) pointerDown(mouse, at, b);
    }
    if (mouseHeld_[b] && !in.getPointerButton(b)) {
      mouseHeld_[b] = false;
      if (!mouseShadow_[b]) pointerUp(mouse, at, b);
      mouseShadow_[b] = false;
    }
  }
  // touches: a new id presses, a move drags, an end (or an id that vanished) releases
  for (const Touch& t : in.touches()) {
    bool known = false;
    // a finger held on a layer stays the layer's until it lifts
    for (const Pointer& p : pointers_)
      known = known || (p.used && p.id == t.id && (p.down || p.layer));
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (!known && !ended)
      pointerDown(t.id, t.position);
    else if (known && ended)
      pointerUp(t.id, t.position);
    else if (known)
      pointerMove(t.id, t.position);
  }
  for (Pointer& p : pointers_) {
    if (!p.used || p.id == mouse || !(p.down || p.layer)) continue;
    bool present = false;
    for (const Touch& t : in.touches()) present = present || t.id == p.id;
    if (!present) pointerUp(p.id, p.position);
  }
  if (focused() && !layers_.holdsKeyboard()) pumpKeys(in);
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
      if (t->gpuTexture == 0 || t->gpuVersion != t->version || !painter.holds(t->gpuTexture)) {
        t->gpuTexture = painter.uploadTexture(t->gpuTexture, t->width, t->height, t->rgba.data());
        t->gpuVersion = t->version;
      }
      id = t->gpuTexture;
    }
    painter.draw(l.vertices().data(), l.vertices().size(), l.indices().data() + c.firstIndex,
                 c.indexCount, id, Style2D::Image);
  }
  layers_.forEach([&](ModalLayer& layer) { layer.paint(painter); });
}

void UISystem::onSceneUnload() {
  for (Pointer& p : pointers_) {
    p.press.reset();
    p.hovered.clear();
    p.down = false;
    p.layer = {};
  }
  focused_.reset();
  // the pop-ups and open lists of the scene go with it
  layers_.removeOwned();
}

void UISystem::drawCursor() {
  if (!cursor_ || !cursor_->texture) return;
  vec2 at = pointerPosition(PointerEvent::kMouse);
  // the hot spot counts from the top-left, screen y from the bottom
  Rect r{{at.x - cursorHotspot_.x, at.y + cursorHotspot_.y - cursor_->size.y},
         {at.x - cursorHotspot_.x + cursor_->size.x, at.y + cursorHotspot_.y}};
  const vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  list_.quad(corners, cursor_->uv, Color(1), cursor_->texture);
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
  if (!(ctx.pixelsPerUnit > 0) || !std::isfinite(ctx.pixelsPerUnit))
    return;  // squashed flat: nothing to see
  guarded(*item.graphic, "draw", [&] { item.graphic->draw(ctx); });
}

const DrawList& UISystem::build() {
  layout();
  list_.clear();
  for (const Item& it : items_) drawItem(it);
  layers_.prune();
  LayerDraw d(list_, glyphs_, screen_);
  layers_.forEach([&](ModalLayer& layer) { layer.draw(d); });
  drawCursor();
  return list_;
}

}  // namespace engine::ui
