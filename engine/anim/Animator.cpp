// The animator's states and transitions, on top of the clip mixer.
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"

#include <algorithm>

namespace engine {

// Runs a state machine whose states are clips in a ClipMixer, registered under the state names.
// Setup happens once, on the first enable, Play or advance, and enabling then enters the default
// state. Each advance walks the transitions in list order, takes at most one, and then steps the
// mixer. State changes go through enter, which keeps current_ in line with what the mixer was told
// to play.
void AnimatorState::describe(Describe<AnimatorState>& d) {
  d.field("name", &AnimatorState::name)
      .field("clip", &AnimatorState::clip)
      .field("loop", &AnimatorState::loop)
      .field("speed", &AnimatorState::speed);
}

void AnimatorTransition::describe(Describe<AnimatorTransition>& d) {
  d.field("from", &AnimatorTransition::from)
      .field("to", &AnimatorTransition::to)
      .field("trigger", &AnimatorTransition::trigger)
      .field("duration", &AnimatorTransition::duration);
}

// currentState has an empty setter, so a value written to it through reflection is ignored.
void Animator::describe(Describe<Animator>& d) {
  d.field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("defaultState", &Animator::defaultState)
      .property(
          "currentState", [](Animator& a) { return a.currentState(); },
          [](Animator&, std::string) {})
      .call("SetTrigger", &Animator::SetTrigger)
      .call("ResetTrigger", &Animator::ResetTrigger)
      .call("Play", &Animator::Play);
}

// With duplicate names the first state wins.
const AnimatorState* Animator::findState(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// States are copied into the mixer once; editing `states` or a speed afterwards does not reach it.
void Animator::setup() {
  if (setUp_) return;
  setUp_ = true;
  mixer_.setOwner(*this);
  AnimationSystem::of(world());
  for (const AnimatorState& s : states) {
    if (!s.clip) {
      log::warning("Animator on {}: state \"{}\" has no clip", object().path(), s.name);
      continue;
    }
    // Registering under the state's name lets two states share one clip at different speeds.
    mixer_.add(*s.clip.get(), s.name).speed = s.speed;
  }
  for (const AnimatorTransition& t : transitions) {
    if (!findState(t.to))
      log::warning("Animator on {}: a transition goes to \"{}\", which is no state",
                   object().path(), t.to);
    if (!t.from.empty() && t.from != "Any" && !findState(t.from))
      log::warning("Animator on {}: a transition comes from \"{}\", which is no state",
                   object().path(), t.from);
  }
}

// Runs on each enable, so the machine starts again from its first state at time 0. Triggers still
// set are kept.
void Animator::onEnable() {
  setup();
  std::string first =
      !defaultState.empty() ? defaultState : (states.empty() ? std::string() : states[0].name);
  if (!first.empty()) enter(first, 0);
}

bool Animator::enter(const std::string& state, float duration) {
  const AnimatorState* s = findState(state);
  if (!s || !s->clip) return false;
  // A state that does not loop uses ClampForever, not Once: Once would disable it at its end, and
  // it could then neither hold its last pose nor fade out.
  WrapMode wrap = s->loop ? WrapMode::Loop : WrapMode::ClampForever;
  bool ok = duration > 0 ? mixer_.crossFade(state, duration, wrap) : mixer_.play(state, wrap);
  if (ok) current_ = state;
  return ok;
}

void Animator::SetTrigger(std::string trigger) {
  if (!isTriggerSet(trigger)) triggers_.push_back(std::move(trigger));
}
void Animator::ResetTrigger(std::string trigger) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}
bool Animator::isTriggerSet(std::string_view trigger) const {
  return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

// Setup comes first because Play may be called before the component is enabled.
bool Animator::Play(std::string state) {
  setup();
  if (enter(state, 0)) return true;
  log::warning("Animator on {}: no state \"{}\"", object().path(), state);
  return false;
}

// A state entered without a fade starts at its full weight, so this is false for it.
bool Animator::inTransition() const {
  const ClipMixer::State* s = mixer_.find(current_);
  return s && s->enabled && s->weight < s->targetWeight;
}

void Animator::advance(float dt) {
  setup();
  // The mixer's time is already scaled by speed and keeps counting through loops. A 2 s clip at
  // speed 2 has played through after 1 s, and a looping state can leave after its first pass.
  const ClipMixer::State* cur = mixer_.find(current_);
  for (const AnimatorTransition& t : transitions) {
    bool fromAny = t.from.empty() || t.from == "Any";
    // an any-state transition does not restart the state it leads to
    if (!(fromAny || t.from == current_) || (fromAny && t.to == current_)) continue;
    bool go = false;
    if (!t.trigger.empty()) {
      go = isTriggerSet(t.trigger);
      // Using a trigger clears it, so when two transitions wait for the same one, the earlier in
      // the list gets it.
      if (go) ResetTrigger(t.trigger);
    } else if (cur && t.from == current_) {
      // played through: one pass of its clip at its speed
      go = cur->clip->length <= 0 || cur->time >= cur->clip->length;
    }
    if (go && enter(t.to, t.duration)) break;
  }
  // Stepping last gives a state entered above its first step in the same frame.
  mixer_.step(dt);
}

}  // namespace engine
