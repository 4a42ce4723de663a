/// SwitchKnob: the knob of an on/off switch. It slides to the right end of the track while its
/// toggle is on and back to the left while it is off; the toggle's own graphic lights the track.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Toggle;
}

namespace shmup {

class SwitchKnob : public engine::Behaviour {
  ENGINE_COMPONENT(SwitchKnob, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Toggle> toggle;  // its own object's when not set
  engine::Ref<engine::SceneObject> knob;
  float travel = 27;  // canvas units from the track's middle to either end

  void onStart() override;

 private:
  void place(bool on, float seconds);
};

}  // namespace shmup
