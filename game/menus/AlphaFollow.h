/// AlphaFollow: a label or icon drawn on a pop-up's image fades with that image. The engine's
/// fades move one graphic's alpha; this keeps the graphic on its object at its own alpha times
/// the source's, every frame, paused or not.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Graphic;
class Image;
}  // namespace engine::ui

namespace shmup {

class AlphaFollow : public engine::Behaviour {
  ENGINE_COMPONENT(AlphaFollow, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Image> source;

  void onCreate() override;
  void onLateFrame() override;

 private:
  engine::ui::Graphic* own_ = nullptr;
  float alpha_ = 1;
};

}  // namespace shmup
