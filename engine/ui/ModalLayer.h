/// ModalLayer: what lies over the canvases (a drop-down's open list, a pop-up, the house ads, a
/// debugging window), kept by the UI in a stack. The topmost layer takes a press first; a layer
/// that blocks takes every press that reaches it, so the ones below and the canvases never see
/// it. Layers draw over the canvases, the bottom one first.
///
///   struct Popup final : ui::ModalLayer { ... };
///   ui::LayerId id = ui.pushLayer(popup);          // over everything open so far
///   ui.removeLayer(id);                            // the pointer goes back to what lies below
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Font.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class Input;
class Painter2D;
}  // namespace engine

namespace engine::ui {

/// A layer's place in the stack: a number that is never given out twice, so a stale handle
/// names nothing once its layer was removed.
struct LayerId {
  uint32_t serial = 0;
  explicit operator bool() const { return serial != 0; }
  bool operator==(const LayerId&) const = default;
};

/// A layer handle kept by a component: a copy (a cloned widget) starts without one, since the
/// original's layer is not the copy's.
class OwnedLayer {
 public:
  OwnedLayer() = default;
  OwnedLayer(const OwnedLayer&) {}
  OwnedLayer& operator=(const OwnedLayer&) { return *this; }
  LayerId id;
};

/// Bands of the stack; within one band a layer pushed later lies on top. Pop-ups and lists
/// open in the game's band; the house ads stand above any of them, the app's tools above all.
namespace layer_order {
constexpr int kGame = 0;
constexpr int kAds = 1000;
constexpr int kTools = 2000;
}  // namespace layer_order

/// What a layer draws with: the UI's draw list, the screen's size, and the plain panels and
/// one-line labels that things over the game are made of.
class LayerDraw {
 public:
  LayerDraw(DrawList& list, std::vector<GlyphQuad>& glyphs, vec2 screen)
      : list_(list), glyphs_(glyphs), screen_(screen) {}
  vec2 screen() const { return screen_; }
  DrawList& list() { return list_; }
  void panel(const Rect& r, Color c);
  /// Text in `r`; with `wrap` it breaks at spaces to stay inside the rectangle's width.
  /// Returns the number of lines.
  int label(std::string_view text, const Rect& r, float size, Color c, TextAlign align,
            bool wrap = false);

 private:
  DrawList& list_;
  std::vector<GlyphQuad>& glyphs_;  // the UI's scratch, so a warm frame does not allocate
  vec2 screen_;
};

class ModalLayer {
 public:
  virtual ~ModalLayer() = default;
  /// Whether the layer lies under a screen point: it takes a press there, and the point counts
  /// as over the UI.
  virtual bool hitTest(vec2 position) = 0;
  /// A blocking layer takes presses beside it too (a press beside an open list closes it).
  virtual bool blocks() const { return false; }
  /// A press the layer took. The pointer stays with it until released: its moves and its
  /// release come here, and the canvases do not hear of that press.
  virtual void pointerDown(const PointerEvent& /*e*/) {}
  virtual void pointerMove(const PointerEvent& /*e*/) {}
  virtual void pointerUp(const PointerEvent& /*e*/) {}
  /// Appends what the layer shows to the UI's draw list.
  virtual void draw(LayerDraw& /*d*/) {}

  // A window that reads the input itself (a debugging tool) hooks in here.
  /// This frame's input, before the UI routes any of it.
  virtual void onInput(const Input& /*input*/) {}
  /// While true the UI routes no pointer, touch or key of the input state (the window has them).
  virtual bool holdsPointer() const { return false; }
  /// While true the focused input field gets no keys.
  virtual bool holdsKeyboard() const { return false; }
  /// Paints straight to the painter after the UI's draw list (triangles of its own).
  virtual void paint(Painter2D& /*painter*/) {}
};

/// How a layer goes on the stack.
struct LayerOptions {
  int order = layer_order::kGame;
  /// The layer lives while this component runs: once it is destroyed or disabled the stack
  /// drops the layer without calling it (a scene unloaded under an open list).
  Component* owner = nullptr;
};

/// The stack itself, bottom first. Pushing reuses the capacity; removing never calls a layer.
class LayerStack {
 public:
  LayerStack() { entries_.reserve(8); }
  LayerId push(ModalLayer& layer, LayerOptions options = {});
  void remove(LayerId id);
  /// Drops every layer a component owns (the scene that opened them is going away).
  void removeOwned();
  bool contains(LayerId id) const;
  /// The layer behind a handle; nullptr once it was removed or its owner stopped running.
  ModalLayer* find(LayerId id);
  size_t size() const { return entries_.size(); }

  /// Forgets layers whose owner stopped running, so nothing below calls into them.
  void prune();
  /// The topmost layer that takes a press at the point; empty when the canvases get it.
  LayerId pressTarget(vec2 position);
  /// Whether any layer lies under the point or blocks.
  bool covers(vec2 position);
  bool holdsPointer() const;
  bool holdsKeyboard() const;
  /// Bottom first, as they draw; a layer may remove layers from inside.
  template <class F>
  void forEach(F&& f) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (live(entries_[i])) f(*entries_[i].layer);
  }

 private:
  struct Entry {
    ModalLayer* layer;
    LayerId id;
    int order;
    bool owned;
    Ref<Component> owner;
  };
  static bool live(const Entry& e);
  std::vector<Entry> entries_;
  uint32_t next_ = 0;
};

}  // namespace engine::ui
