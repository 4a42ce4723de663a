// Behaviours that count what the renderer tells them, for the render tests.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Type.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace rprobes {

class VisibilityProbe : public engine::Behaviour {
  ENGINE_COMPONENT(VisibilityProbe, engine::Behaviour)
 public:
  int visible = 0;
  int invisible = 0;
  int beforeCull = 0;
  int afterRender = 0;
  std::vector<std::string>* journal = nullptr;
  void onVisible() override {
    ++visible;
    if (journal) journal->push_back(object().name() + ".visible");
  }
  void onInvisible() override {
    ++invisible;
    if (journal) journal->push_back(object().name() + ".invisible");
  }
  void onBeforeCull(engine::Camera&) override {
    ++beforeCull;
    if (journal) journal->push_back(object().name() + ".beforeCull");
  }
  void onAfterRender(engine::Camera&) override {
    ++afterRender;
    if (journal) journal->push_back(object().name() + ".afterRender");
  }
};

/// Destroys another object as soon as its own renderer is first seen.
class DestroyOnVisible : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyOnVisible, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> victim;
  void onVisible() override {
    if (victim) world().destroyNow(*victim);
  }
};

/// An image effect that draws the camera's image through a material (inverting it).
class ImageEffectProbe : public engine::Behaviour {
  ENGINE_COMPONENT(ImageEffectProbe, engine::Behaviour)
 public:
  engine::Material* material = nullptr;
  bool reads = true;
  int calls = 0;
  bool readsImage() const override { return reads; }
  bool onImage(engine::RenderTarget& src, engine::RenderTarget& dst) override {
    ++calls;
    if (!material) return false;
    engine::graphics::blit(src, dst, *material);
    return true;
  }
};

inline void registerAll() {
  // shaders and materials come from the checkout's content, wherever the test runs from
  engine::content::setRoot(SHMUP_SOURCE_DIR "/content");
  engine::registerRenderTypes();
  engine::registerType<VisibilityProbe>();
  engine::registerType<ImageEffectProbe>();
  engine::registerType<DestroyOnVisible>();
}

/// A camera at `pos` looking along +z (its forward), 60 degrees, 16:9 screen.
inline engine::Camera& makeCamera(engine::World& w, const char* name,
                                  engine::vec3 pos = {0, 0, 0}) {
  engine::SceneObject& o = w.create(name);
  o.node().setPosition(pos);
  return o.addComponent<engine::Camera>();
}

}  // namespace rprobes
