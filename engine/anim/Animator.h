/// Animator: a state machine over animation clips. Each state plays a clip; transitions go from
/// a state (or from any state) to another when a named trigger is set, or when the state's clip
/// has played through (no trigger), cross-fading over their duration. Triggers stay set until
/// a transition uses them.
#pragma once

#include "engine/anim/ClipMixer.h"
#include "engine/reflect/Codec.h"

namespace engine {

struct AnimatorState {
  ENGINE_RECORD(AnimatorState)
  std::string name;
  Asset<AnimationClip> clip;
  bool loop = true;
  float speed = 1;
};

struct AnimatorTransition {
  ENGINE_RECORD(AnimatorTransition)
  std::string from;  // a state's name; "" or "Any" for every state
  std::string to;
  std::string trigger;  // "" goes when `from`'s clip has played through
  float duration = 0.1f;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator, Component)
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  /// Entered when it is enabled; the first state when empty.
  std::string defaultState;

  void SetTrigger(std::string trigger);
  void ResetTrigger(std::string trigger);
  bool isTriggerSet(std::string_view trigger) const;
  /// Goes to a state at once (no fade); false for an unknown state.
  bool Play(std::string state);
  const std::string& currentState() const { return current_; }
  /// True while the current state is fading in.
  bool inTransition() const;

  /// One frame of game time: transitions first, then the clips.
  void advance(float dt);

 protected:
  void onEnable() override;

 private:
  const AnimatorState* findState(std::string_view name) const;
  bool enter(const std::string& state, float duration);
  void setup();
  ClipMixer mixer_;
  bool setUp_ = false;
  std::string current_;
  std::vector<std::string> triggers_;
};

}  // namespace engine
