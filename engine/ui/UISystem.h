/// UISystem: the world's UI service. Each frame it lays out every canvas, routes pointer and
/// touch presses, releases, leaves and clicks to the top-most graphic under them (siblings
/// drawn later lie on top), keeps the keyboard for the focused input field, and builds the draw
/// list the renderer paints. Events reach the running behaviours of the object hit, or of its
/// nearest parent that has any. Over the canvases lies a stack of modal layers (open drop-down
/// lists, pop-ups, the house ads, the app's tools): the topmost takes a press first.
///
/// Its jobs live in files of their own: UISystem.cpp (the frame: input, drawing, painting),
/// UILayout.cpp, UIRouting.cpp (pointers, through the layers to the canvases), UIFocus.cpp
/// (the keyboard), ModalLayer.cpp (the stack).
///
///   auto& ui = world.system<engine::ui::UISystem>();
///   ui.setScreenSize({1280, 720});
///   ui.pointerDown(PointerEvent::kMouse, {640, 360});
///   ui.pointerUp(PointerEvent::kMouse, {640, 360});   // a click on what lies there
#pragma once

#include "engine/core/World.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Font.h"
#include "engine/ui/HouseAdsLayer.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/PointerEvent.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
class Painter2D;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class InputField;

class UISystem final : public System {
 public:
  static constexpr int kOrder = order::kUI;
  UISystem();
  ~UISystem() override;

  void onAttach() override;
  void onPhase(Phase p) override;
  void onSceneUnload() override;

  /// Window size in pixels; the app or the renderer sets it when the window changes.
  void setScreenSize(vec2 size) { screen_ = size; }
  vec2 screenSize() const { return screen_; }

  // pointers: pixels from the bottom-left corner; the mouse is PointerEvent::kMouse, touches
  // their ids. The Input phase feeds these from the input room's pointer and touch state.
  void pointerDown(int pointerId, vec2 position, int button = 0);
  void pointerMove(int pointerId, vec2 position);
  void pointerUp(int pointerId, vec2 position, int button = 0);
  /// A whole click on `target` (press, release and click delivered to it), as input scripts
  /// ask for; false when the object is not active.
  bool click(SceneObject& target);
  /// The object of the top-most raycast-target graphic at a screen point; nullptr if none.
  SceneObject* raycast(vec2 position);
  /// Whether a layer or a graphic of the UI covers the point (so a game can ignore taps on its
  /// menus).
  bool isOverUI(vec2 position) { return layers_.covers(position) || raycast(position) != nullptr; }
  /// Where a pointer is as far as the UI knows.
  vec2 pointerPosition(int pointerId) const;

  // keyboard for the focused input field
  InputField* focused() const;
  /// Ends the edit of the field that had the keyboard (its onEndEdit) and gives it to `field`.
  void focus(InputField* field);
  void typeText(std::string_view utf8);
  void pressBackspace();
  /// Return ends the edit.
  void pressReturn();

  // the modal layers over the canvases (see ModalLayer.h)
  /// Puts a layer on top of its band; the handle removes it.
  LayerId pushLayer(ModalLayer& layer, LayerOptions options = {}) {
    return layers_.push(layer, options);
  }
  void removeLayer(LayerId id) { layers_.remove(id); }
  bool hasLayer(LayerId id) const { return layers_.contains(id); }
  LayerStack& layers() { return layers_; }

  /// A software cursor drawn at the mouse position, its hot spot in sprite pixels from the
  /// top-left; nullptr goes back to the system cursor.
  void setCursor(const Sprite* sprite, vec2 hotspot = vec2(0));
  /// The same with a whole texture (the renderer's, by name or made at run time).
  void setCursor(const Texture* texture, vec2 hotspot = vec2(0));
  const Sprite* cursor() const { return cursor_; }

  /// Lays out every canvas now (the frame does it before routing and before drawing).
  void layout();
  /// Lays out and fills the draw list: every canvas, then the layers bottom first, then the
  /// cursor. The renderer's 2D overlay paints it after the cameras.
  const DrawList& build();
  const DrawList& drawList() const { return list_; }
  /// Builds and paints, then lets the layers paint; registered with the renderer as its UI overlay.
  void paint(Painter2D& painter);

  /// Feeds the pointer, touches and the keyboard from the input state (each Input phase).
  /// Presses and releases are found by comparing with what the UI saw last, so the order in
  /// which the world runs the two services never counts a press twice.
  void pump(const Input& input);

 private:
  struct Item {
    Graphic* graphic;
    SceneObject* object;
    Rect rect;
  };
  struct Pointer {
    int id = 0;
    bool used = false;
    bool down = false;
    int button = 0;
    vec2 position{0};
    vec2 pressPosition{0};
    Ref<SceneObject> press;
    LayerId layer;  // the layer that took the press, which keeps the pointer until released
    std::vector<Ref<SceneObject>> hovered;  // the hit object and its parents, innermost first
  };
  void visit(Node& n, const Rect& parentRect, bool root);
  Pointer& pointer(int id);
  const Item* hitItem(vec2 position);
  SceneObject* receiverOf(SceneObject* hit) const;
  void hoverTo(Pointer& p, SceneObject* hit, const PointerEvent& e);
  PointerEvent event(const Pointer& p, vec2 position, SceneObject* hit) const;
  void pumpKeys(const Input& input);
  void drawItem(const Item& item);
  void drawCursor();

  vec2 screen_{1280, 720};
  std::vector<Canvas*> canvases_;
  std::vector<Item> items_;
  std::array<Pointer, 12> pointers_{};
  std::vector<Ref<SceneObject>> chain_;  // scratch for hover changes
  Ref<Component> focused_;
  const Sprite* cursor_ = nullptr;
  Sprite cursorSprite_;  // wraps a texture given as the cursor
  vec2 cursorHotspot_{0};
  DrawList list_;
  std::vector<GlyphQuad> glyphs_;
  std::array<bool, 3> mouseHeld_{};
  // a press the platform reports for the mouse while a finger is down is that finger's too:
  // the touch alone routes it
  std::array<bool, 3> mouseShadow_{};
  vec2 mouseSeen_{-1};
  glm::ivec2 inputScreen_{0};
  int overlay_ = 0;
  LayerStack layers_;
  // the house ads lie over every world's UI: the layer is pushed as the system is made
  HouseAdsLayer houseAds_{screen_};
  LayerId houseAdsLayer_ = layers_.push(houseAds_, {layer_order::kAds});
};

/// Registers every UI component type with reflection (scene files, the dump, the inspector).
void registerUITypes();

}  // namespace engine::ui
