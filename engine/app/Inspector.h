/// Inspector: the in-game object inspector, shown and hidden with F1. A Dear ImGui window with
/// the object tree and, for the selected object, its active flag, its placement and every
/// reflected field of every component, editable while the game runs. A debugging tool of the
/// app: it lies on the UI's top layer, reads the input before the game's UI does, keeps what
/// its window takes, and paints ImGui's triangles after the UI, so it needs no GL glue.
/// Ctrl+S writes the scene with the values edited here back to its file.
///
///   app::Inspector inspector(world);
///   world.system<ui::UISystem>().pushLayer(inspector, {ui::layer_order::kTools});
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Overlay.h"
#include "engine/ui/ModalLayer.h"

#include <cstdint>
#include <string>
#include <vector>

struct ImGuiContext;

namespace engine {
class World;
class Input;
class SceneObject;
}  // namespace engine

namespace engine::app {

class Inspector final : public ui::ModalLayer {
 public:
  /// Inspects `world`, which must outlive it.
  explicit Inspector(World& world);
  ~Inspector() override;
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  void toggle() { visible_ = !visible_; }
  /// Whether ImGui took the pointer or the keyboard last frame (the game should not see them).
  bool wantsPointer() const { return wantsPointer_; }
  bool wantsKeyboard() const { return wantsKeyboard_; }

  // as the UI's top layer
  /// F1 shows or hides it; the input is kept for the window's next frame.
  void onInput(const Input& input) override;
  bool hitTest(vec2 /*position*/) override { return false; }
  bool holdsPointer() const override { return visible_ && wantsPointer_; }
  bool holdsKeyboard() const override { return visible_ && wantsKeyboard_; }
  /// One window frame over the world, when shown.
  void paint(Painter2D& painter) override;

  /// Runs one ImGui frame over `world` with input from `input` and paints it.
  void paint(World& world, const Input* input, Painter2D& painter, float dt);
  /// The same without painting, for a headless check of the window's contents.
  void frame(World& world, const Input* input, vec2 screen, float dt);

  /// Writes the active scene with the edits made here back to its file (Ctrl+S); false, and
  /// the reason on the window and in the log, when it cannot.
  bool save();
  const std::string& status() const { return status_; }
  /// A message shown over the game whether the inspector is open or not (the content errors
  /// of a live reload); "" hides it.
  void setBanner(std::string text) { banner_ = std::move(text); }
  const std::string& banner() const { return banner_; }

  SceneObject* selected() const { return selected_.get(); }
  void select(SceneObject* o) { selected_ = Ref<SceneObject>(o); }

 private:
  void ensureContext();
  void feed(const Input* input, vec2 screen, float dt);
  void tree(SceneObject& o);
  void details(World& world, SceneObject& o);

  World& world_;
  const Input* input_ = nullptr;  // as of the last frame's input
  double lastPaint_ = -1;
  ImGuiContext* context_ = nullptr;
  Ref<SceneObject> selected_;
  std::string status_;  // the last save's outcome
  std::string banner_;
  bool visible_ = false;
  bool wantsPointer_ = false, wantsKeyboard_ = false;
  uint32_t fontTexture_ = 0;
  std::vector<uint32_t> indices_;
  std::vector<Vertex2D> vertices_;
};

}  // namespace engine::app
