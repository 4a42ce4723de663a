// A switch's knob following its toggle's state.
#include "game/menus/SwitchKnob.h"

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Toggle.h"

namespace shmup {

namespace tween = engine::tween;

void SwitchKnob::describe(engine::Describe<SwitchKnob>& d) {
  d.field("toggle", &SwitchKnob::toggle)
      .field("knob", &SwitchKnob::knob)
      .field("travel", &SwitchKnob::travel);
}

void SwitchKnob::onStart() {
  if (!toggle) toggle = getComponent<engine::ui::Toggle>();
  if (!toggle) throw engine::MissingReference("the Toggle of SwitchKnob " + object().name());
  if (!knob) throw engine::MissingReference("the knob of SwitchKnob " + object().name());
  place(toggle->isOn(), 0);
  toggle->onValueChanged.addListener([this](bool on) { place(on, 0.12f); });
}

void SwitchKnob::place(bool on, float seconds) {
  // a flip during the slide turns it round from where the knob is
  tween::kill(*knob);
  tween::localMoveX(knob->node(), on ? travel : -travel, seconds).ease(engine::Ease::OutCubic);
}

}  // namespace shmup
