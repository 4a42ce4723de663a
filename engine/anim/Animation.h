/// Animation: the animation player component. Clips are registered by name (the scene's
/// `clips`, the default `clip`, or addClip in code) and played, played once or looped, and
/// cross-faded; each clip's events call operations of the object's components at their times.
///
///   anim->wrapMode = WrapMode::Once;
///   anim->setClip(intro);  anim->play();
///   anim->wrapMode = WrapMode::Loop;  anim->crossFade("Tactic1", 0.3f);
#pragma once

#include "engine/anim/ClipMixer.h"
#include "engine/reflect/Codec.h"

namespace engine {

class Animation : public Component {
  ENGINE_COMPONENT(Animation, Component)
 public:
  /// The default clip, played by play() and, with playAutomatically, when it is enabled.
  Asset<AnimationClip> clip;
  std::vector<Asset<AnimationClip>> clips;
  bool playAutomatically = true;
  /// Overrides each clip's own wrap when it is played (Default keeps the clip's).
  WrapMode wrapMode = WrapMode::Default;

  /// Registers a clip under `name` (its own name when empty).
  void addClip(AnimationClip* c, std::string_view name = {});
  AnimationClip* getClip(std::string_view name) const;
  int clipCount() const { return static_cast<int>(mixer_.states().size()); }
  /// Makes `c` the default clip, registering it under its name.
  void setClip(AnimationClip* c);
  AnimationClip* defaultClip() const { return clip.get(); }

  /// Plays the default clip from its start; false (and a warning) when there is none.
  bool play();
  /// Plays the clip registered under `name` from its start, stopping the others.
  bool play(std::string_view name);
  void playNamed(std::string name) { play(name); }
  /// Fades `name` in and every other clip out over `duration` seconds.
  bool crossFade(std::string_view name, float duration);
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const { return mixer_.isPlaying(); }
  bool isPlaying(std::string_view name) const { return mixer_.isPlaying(name); }
  /// The registered clip's length in seconds; 0 when there is no such clip.
  float length(std::string_view name) const;
  /// The default clip's length; 0 without one.
  float length() const { return clip ? clip->length : 0.f; }
  /// A playing clip's weight in the blend (0 when it does not play).
  float weight(std::string_view name) const;
  /// Seconds a clip has played (counting on past the length while it loops).
  float time(std::string_view name) const;

  /// One frame of game time; the animation system calls it after onLateFrame.
  void advance(float dt) { mixer_.step(dt); }

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  void ensureOwner();
  ClipMixer mixer_;
  bool owned_ = false;
};

}  // namespace engine
