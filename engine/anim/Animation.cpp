// The animation player component and the world's animation step.
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"

namespace engine {

// Connects a component's clip fields to a ClipMixer, which does the actual playing, and steps the
// players of a world. Clips are registered with the mixer once, on creation or on the first call
// that needs them, and afterwards found by name. Each frame AnimationSystem goes through the pools
// of Animation and then Animator, and advances the running ones, which moves their mixers on.
void Animation::describe(Describe<Animation>& d) {
  d.field("clip", &Animation::clip)
      .field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("wrapMode", &Animation::wrapMode)
      .property(
          "isPlaying", [](Animation& a) { return a.isPlaying(); }, [](Animation&, bool) {})
      .call("Play", static_cast<bool (Animation::*)()>(&Animation::play))
      .call("PlayClip", &Animation::playNamed)
      .call("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

// Runs its body once per component. The playing and registering methods call it first, so they
// also work before onCreate. Clips put into `clips` after that are not picked up here and need
// addClip.
void Animation::ensureOwner() {
  if (owned_) return;
  owned_ = true;
  mixer_.setOwner(*this);
  // Asking for the system makes sure this world has one to step the player.
  AnimationSystem::of(world());
  for (auto& c : clips)
    if (c) mixer_.add(*c.get());
  if (clip) mixer_.add(*clip.get());
}

void Animation::onCreate() { ensureOwner(); }

void Animation::onEnable() {
  ensureOwner();
  // Checks the clip first because play() warns without one, and a player with no default clip is a
  // normal setup here.
  if (playAutomatically && clip) play();
}

void Animation::addClip(AnimationClip* c, std::string_view name) {
  ensureOwner();
  if (!c) {
    log::warning("Animation on {}: addClip without a clip", object().path());
    return;
  }
  mixer_.add(*c, name);
}

AnimationClip* Animation::getClip(std::string_view name) const {
  const ClipMixer::State* s = mixer_.find(name);
  return s ? s->clip : nullptr;
}

void Animation::setClip(AnimationClip* c) {
  // The pointer and the name are set together so that the asset reference stays consistent; null
  // clears both. Clips registered earlier stay in the mixer, and nothing starts playing until
  // play().
  clip.ptr = c;
  clip.name = c ? c->name : std::string();
  if (c) addClip(c);
}

bool Animation::play() {
  ensureOwner();
  if (!clip) {
    log::warning("Animation on {}: play() without a default clip", object().path());
    return false;
  }
  // `clip` is a public field and may have been assigned after ensureOwner did its registering, so
  // the default is added here if its name is still unknown.
  if (!mixer_.find(clip->name)) mixer_.add(*clip.get());
  return mixer_.play(clip->name, wrapMode);
}

bool Animation::play(std::string_view name) {
  ensureOwner();
  if (mixer_.play(name, wrapMode)) return true;
  log::warning("Animation on {}: no clip registered as \"{}\"", object().path(), std::string(name));
  return false;
}

bool Animation::crossFade(std::string_view name, float duration) {
  ensureOwner();
  if (mixer_.crossFade(name, duration, wrapMode)) return true;
  log::warning("Animation on {}: no clip registered as \"{}\"", object().path(), std::string(name));
  return false;
}

void Animation::stop() { mixer_.stop(); }
void Animation::stop(std::string_view name) { mixer_.stop(name); }

float Animation::length(std::string_view name) const {
  const ClipMixer::State* s = mixer_.find(name);
  return s ? s->clip->length : 0.f;
}
float Animation::weight(std::string_view name) const {
  const ClipMixer::State* s = mixer_.find(name);
  // A state stays registered when its clip is not playing, so `enabled` decides whether its weight
  // counts. length() needs no such test, as it describes the clip and not its playback.
  return s && s->enabled ? s->weight : 0.f;
}
float Animation::time(std::string_view name) const {
  const ClipMixer::State* s = mixer_.find(name);
  return s && s->enabled ? static_cast<float>(s->time) : 0.f;
}

// ---- the system

AnimationSystem& AnimationSystem::of(World& world) { return world.system<AnimationSystem>(); }

void AnimationSystem::step(float dt) {
  // players and animators live in their pools, type by type; index: events may add more
  if (PoolBase* p = world().pool(typeOf<Animation>())) {
    // A reference, with the size read again on each round, so the loop stays valid if an event
    // makes the list grow.
    const auto& live = p->live();
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i]->isRunning()) {
        // The cast holds because the pool was looked up by this exact type.
        auto* a = static_cast<Animation*>(live[i]);
        guarded(*a, "animation", [&] { a->advance(dt); });
      }
  }
  if (PoolBase* p = world().pool(typeOf<Animator>())) {
    const auto& live = p->live();
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i]->isRunning()) {
        auto* a = static_cast<Animator*>(live[i]);
        guarded(*a, "animator", [&] { a->advance(dt); });
      }
  }
}

void AnimationSystem::onPhase(Phase phase) {
  if (phase != Phase::AfterLateFrame) return;
  // Uses the scaled game time, unlike the ads, so animations follow the game clock when it slows
  // or stops.
  step(world().clock().deltaTime());
}

// The two records are registered along with the components because Animator's `states` and
// `transitions` lists are made of them.
void registerAnimTypes() {
  registerType<Animation>();
  registerType<Animator>();
  registerType<AnimatorState>();
  registerType<AnimatorTransition>();
}

}  // namespace engine
