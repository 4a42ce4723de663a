/// FadeWith: a UI graphic that follows another graphic's fade, so a logo's or a button's
/// caption and icon appear and vanish with the image the screen tweens.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Graphic;
}

namespace shmup {

class FadeWith : public engine::Behaviour {
  ENGINE_COMPONENT(FadeWith, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Graphic> source;  // whose alpha this object's graphics multiply by

  void onCreate() override;
  void onLateFrame() override;

 private:
  float base_ = 1;
};

}  // namespace shmup
