/// ClipMixer: the playing side of animation clips, shared by the animation player and the
/// animator. It holds one state per clip (time, weight, wrap), cross-fades by moving weights,
/// blends every animated channel by weight, writes the result to the nodes, objects and component
/// fields the clips name, and then calls the clips' events on the animated object.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipFields.h"
#include "engine/core/World.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClipMixer {
 public:
  struct State {
    std::string name;
    AnimationClip* clip = nullptr;
    double time = 0;  // seconds since it started; loops count on past the length
    float weight = 0, targetWeight = 0, fadeRate = 0;  // fadeRate: weight per second
    float speed = 1;
    WrapMode wrap = WrapMode::Once;
    bool enabled = false;
    bool fresh = false;  // started and not stepped yet: events at 0 fire on its first step
    bool bound = false;
    std::vector<int> channels;  // per curve: the mixer channel, -1 when its target is missing
  };

  /// The component whose object is animated; events go to that object's components.
  void setOwner(Component& owner) { owner_ = owner.handle(); }

  State* find(std::string_view name);
  const State* find(std::string_view name) const;
  /// Adds a state for the clip under `name` (its own name when empty); an existing state of
  /// that name takes the new clip.
  State& add(AnimationClip& clip, std::string_view name = {});
  const std::vector<State>& states() const { return states_; }

  /// Starts the named state from its beginning at full weight and stops the others.
  bool play(std::string_view name, WrapMode wrap);
  /// Fades the named state in over `duration` (from its start unless it already plays) while
  /// every other state fades out.
  bool crossFade(std::string_view name, float duration, WrapMode wrap);
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;

  /// Advances, blends, writes and fires events. Nothing happens without an owner.
  void step(float dt);

 private:
  struct Channel {
    Handle object;
    ClipChannel kind;
    Handle component;
    const FieldInfo* field = nullptr;
    const ClipFieldAccess* fast = nullptr;  // a registered accessor for a property
    void* fieldObject = nullptr;            // the component adjusted to the field's declaring class
    int index = 0;
    int euler = -1;  // rotation channels: their group
    float rest = 0;  // the value before any clip touched it
    float sum = 0, weight = 0, best = -1, bestValue = 0;
  };
  struct EulerGroup {
    Handle object;
    int channel[3] = {-1, -1, -1};
    vec3 rest{0};
  };
  struct Pending {
    AnimationClip* clip;
    size_t event;
  };
  Component* owner() const;
  void bind(State& s);
  int channelFor(SceneObject& target, const ClipCurve& curve);
  float read(const Channel& c) const;
  void write(Channel& c, float v);
  void collectEvents(State& s, double from, double to);
  void fire(const Pending& p);
  static double sampleTime(const State& s);

  Handle owner_;
  std::vector<State> states_;
  std::vector<Channel> channels_;
  std::vector<EulerGroup> groups_;
  std::vector<Pending> pending_;
};

}  // namespace engine
