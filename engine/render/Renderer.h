/// Renderer: the base of everything drawn (meshes, lines, particles): world bounds, a shared
/// material and a per-object instance, the visibility state that sends onVisible and
/// onInvisible to the behaviours of its object (a renderer starts unseen), and the items it
/// appends to a camera's draw list when that camera sees it.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderSystem;
class DrawContext;

class Renderer : public Component {
  ENGINE_COMPONENT(Renderer, Component)
 public:
  Renderer() = default;
  /// A clone has its own copy of any material instance, never the original's.
  Renderer(const Renderer& other);
  ~Renderer() override;

  int sortingOrder = 0;  // within a queue of blended materials: higher draws later

  /// The material shared with other objects; changing it changes them all.
  Material* sharedMaterial() const { return material_.ptr; }
  void setSharedMaterial(Material* m);
  /// The object's own copy of its material, made on first use; changing it changes only this
  /// renderer. It replaces the shared material for drawing.
  Material& material();
  bool hasMaterialInstance() const { return instance_ != nullptr; }
  /// What it draws with: its instance, else the shared material, else the default one.
  Material& drawMaterial() const;
  /// The materials of its slots, as instances (one slot per renderer here).
  void materials(std::vector<Material*>& out) { out.push_back(&material()); }
  void sharedMaterials(std::vector<Material*>& out) const {
    if (material_.ptr) out.push_back(material_.ptr);
  }

  /// Seen by at least one camera after the last visibility pass.
  bool isVisible() const { return visible_; }
  /// Bounds in world space, as of now.
  virtual Bounds worldBounds() const = 0;
  /// Called for each camera that sees it while the camera's list is built: appends what it
  /// draws (meshes, vertices, full-screen passes); the context sorts and batches them.
  virtual void appendDrawItems(DrawContext& ctx) const = 0;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderSystem;
  Asset<Material> material_;
  std::unique_ptr<Material> instance_;
  int entry_ = -1;  // its slot in the render system's dense arrays
  bool visible_ = false;
};

/// Gathers the renderers of an object and its descendants.
void renderersInChildren(SceneObject& o, std::vector<Renderer*>& out, bool includeInactive = false);

}  // namespace engine
