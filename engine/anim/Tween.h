/// Tweens: the value-animation library. A tween drives one property of a target (a node's local
/// position, scale or rotation about an axis, or any float, vector or colour a component exposes)
/// towards an end value over a duration, with an ease, a delay, a relative flag, independence
/// from the time scale and a completion call. Stepped once per frame after onLateFrame.
///
///   tween::localMoveY(button.node(), +700, 0.25f).relative();
///   tween::alpha<&Image::color, &Image::setColor>(title, 0, 0.3f).ease(Ease::Linear);
///   tween::kill(title.object());   // stops every tween of the object, without completing it
///
/// Rules: a tween starts (reads its start value) at its first step after its delay; a tween made
/// during a frame takes no time from that frame, so a 0-second tween lands at the library's next
/// step, before the frame is drawn. A relative tween adds its change step by step, so relative
/// tweens on one target add up. A tween whose target object is destroyed ends silently.
#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct TweenTarget;

/// How a tween reads and writes one kind of target. `target` is the SceneObject or the
/// Component named by the TweenTarget, already checked to be alive.
struct TweenAccess {
  void (*get)(void* target, const TweenTarget& t, float* out);
  void (*set)(void* target, const TweenTarget& t, const float* in);
  /// Applies a change (relative tweens); nullptr means get, add and set.
  void (*add)(void* target, const TweenTarget& t, const float* delta);
  bool onComponent;
  /// Absolute tweens become relative ones by (end - start) at their start: for rotations,
  /// where "setting" one angle of a rotation would throw the others away.
  bool absoluteAsChange;
};

/// What a tween drives: the object it is keyed by, the component when the value lives on one,
/// and which channels (floats) of the value.
struct TweenTarget {
  const TweenAccess* access = nullptr;
  Handle object;     // kill-by-target and the destroyed-target guard go by this
  Handle component;  // component targets only
  int first = 0;     // first channel of the value (3 is a colour's alpha)
  int count = 1;     // channels driven, 1..4
  vec3 axis{0, 0, 1};
};

class Tweens;

/// A started tween, for setting its options right after starting it. Every setter does nothing
/// once the tween has ended, so a stored TweenRef is always safe to use.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(Tweens* owner, uint32_t index, uint32_t generation)
      : owner_(owner), index_(index), generation_(generation) {}

  TweenRef& ease(Ease e);
  /// By its standard name ("inOutCubic", "in-out-cubic"...); an unknown name logs a warning
  /// and keeps the default.
  TweenRef& ease(std::string_view name);
  TweenRef& delay(float seconds);
  /// The end value is added to the value the target has when the tween starts.
  TweenRef& relative(bool on = true);
  /// Runs on unscaled time: it goes on while the time scale is 0.
  TweenRef& unscaled(bool on = true);
  /// Called once when the tween reaches its end (not when it is killed or its target goes).
  TweenRef& onComplete(std::function<void()> f);
  /// The same, only while `owner` exists: for calls into a component that may be destroyed first.
  TweenRef& onComplete(const Component& owner, std::function<void()> f);
  /// Calls the operation of that name on `owner` (as delayed calls do).
  TweenRef& onCompleteCall(Component& owner, std::string_view operation);

  bool isAlive() const;
  /// Ends it now; with complete, at its end value and with its completion call.
  void kill(bool complete = false);

 private:
  Tweens* owner_ = nullptr;
  uint32_t index_ = 0, generation_ = 0;
};

class Tweens : public System {
 public:
  static constexpr int kOrder = order::kTweens;
  /// The world's tween library.
  static Tweens& of(World& world);

  /// Starts a tween of `target` towards `end` (target.count floats) over `duration` seconds.
  TweenRef start(const TweenTarget& target, const float* end, float duration);

  /// Ends every tween keyed by this object; with complete, at their end values and with their
  /// completion calls. Returns how many were running.
  int kill(Handle object, bool complete = false);
  int kill(const SceneObject& object, bool complete = false) {
    return kill(object.handle(), complete);
  }
  void killAll();
  /// Running tweens of this object (0 when none).
  int countOf(Handle object) const;
  int count() const { return running_; }

  /// Advances every tween; the world calls it after onLateFrame. `frame` is the running frame:
  /// tweens made during it take no time from it.
  void step(float dt, float unscaledDt, int64_t frame);
  void onPhase(Phase phase) override;

 private:
  friend class TweenRef;
  struct Slot {
    TweenTarget target;
    float end[4] = {0, 0, 0, 0};
    float from[4] = {0, 0, 0, 0};
    float duration = 0, delay = 0, progress = 0;
    double elapsed = 0;  // summed frame steps; float sums of 1/60 fall short of whole seconds
    int64_t bornFrame = 0;
    uint32_t generation = 1;
    Ease ease = kDefaultEase;
    bool relative = false, unscaled = false, started = false, live = false;
    bool asChange = false;  // applies changes (relative, or an absolute rotation)
    Handle completeOwner;
    bool guardedCompletion = false;
    std::function<void()> complete;
  };
  Slot* slot(uint32_t index, uint32_t generation);
  void* resolve(const TweenTarget& t) const;
  void begin(Slot& s, void* target);
  void apply(Slot& s, void* target, float eased);
  /// Marks it ended; runs its completion when `completed`.
  void end(uint32_t index, bool completed);
  void runCompletion(Handle owner, bool guardedByOwner, std::function<void()>& f);

  std::vector<Slot> slots_;
  std::vector<uint32_t> active_;  // indices into slots_, in start order
  std::vector<uint32_t> free_;
  std::vector<std::pair<uint32_t, uint32_t>> killing_;  // index, generation
  int running_ = 0;
  bool stepping_ = false;
};

// ---- generic targets: a component's float, vector or colour, read and written through a
// getter and a setter, or a member field. The UI room makes its colour and size tweens this way.
namespace detail {

template <class M>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)() const> {
  using Class = C;
  using Value = std::decay_t<R>;
};
template <class C, class R>
struct MemberTraits<R (C::*)() const noexcept> : MemberTraits<R (C::*)() const> {};
template <class C, class R>
struct MemberTraits<R (*)(const C&)> {
  using Class = C;
  using Value = std::decay_t<R>;
};
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};

template <class V>
float* channels(V& v) {
  if constexpr (std::is_same_v<V, float>)
    return &v;
  else
    return &v[0];
}
template <class V>
constexpr int channelCount() {
  if constexpr (std::is_same_v<V, float>)
    return 1;
  else
    return V::length();
}

template <auto Get, auto Set>
struct PropertyAccess {
  using Traits = MemberTraits<decltype(Get)>;
  using C = typename Traits::Class;
  using V = typename Traits::Value;
  static_assert(std::is_base_of_v<Component, C>, "tween targets are components (or nodes)");
  static C& of(void* t) { return *static_cast<C*>(static_cast<Component*>(t)); }
  static V read(C& c) {
    if constexpr (std::is_member_object_pointer_v<decltype(Get)>)
      return c.*Get;
    else
      return std::invoke(Get, c);
  }
  static void write(C& c, const V& v) {
    if constexpr (std::is_member_object_pointer_v<decltype(Get)>) {
      c.*Get = v;
    } else {
      static_assert(!std::is_same_v<decltype(Set), std::nullptr_t>, "a getter needs its setter");
      std::invoke(Set, c, v);
    }
  }
  static void get(void* t, const TweenTarget& tt, float* out) {
    V v = read(of(t));
    const float* p = channels(v);
    for (int i = 0; i < tt.count; ++i) out[i] = p[tt.first + i];
  }
  static void set(void* t, const TweenTarget& tt, const float* in) {
    C& c = of(t);
    V v = read(c);
    float* p = channels(v);
    for (int i = 0; i < tt.count; ++i) p[tt.first + i] = in[i];
    write(c, v);
  }
  static constexpr TweenAccess kAccess{&get, &set, nullptr, true, false};
};

template <auto Get, auto Set>
TweenRef startProperty(typename PropertyAccess<Get, Set>::C& c, int first, int count,
                       const float* end, float duration) {
  using A = PropertyAccess<Get, Set>;
  static_assert(std::is_same_v<typename A::V, float> || std::is_same_v<typename A::V, vec2> ||
                    std::is_same_v<typename A::V, vec3> || std::is_same_v<typename A::V, vec4>,
                "tweened values are floats, vec2, vec3 or colours");
  TweenTarget t;
  t.access = &A::kAccess;
  t.object = c.object().handle();
  t.component = c.handle();
  t.first = first;
  t.count = count;
  return Tweens::of(c.world()).start(t, end, duration);
}

}  // namespace detail

namespace tween {

// node targets (local values)
TweenRef localMoveX(Node& n, float end, float duration);
TweenRef localMoveY(Node& n, float end, float duration);
TweenRef localMoveZ(Node& n, float end, float duration);
TweenRef localMove(Node& n, vec3 end, float duration);
TweenRef scaleX(Node& n, float end, float duration);
TweenRef scaleY(Node& n, float end, float duration);
TweenRef scaleZ(Node& n, float end, float duration);
TweenRef scale(Node& n, vec3 end, float duration);
TweenRef scale(Node& n, float uniform, float duration);
/// Turns the node about `axis` (in its parent's space) to `degrees` about it; relative: by them.
TweenRef rotateAbout(Node& n, vec3 axis, float degrees, float duration);

/// A whole value of a component: float, vec2, vec3 or colour. Get/Set are a const getter and
/// a setter (members or free functions taking the component), or Get is a member field and
/// Set is omitted:
///   tween::value<&RectBox::size, &RectBox::setSize>(rect, vec2(920, 79), 0.15f);
///   tween::value<&Image::color>(image, Color(1), 0.5f);
template <auto Get, auto Set = nullptr>
TweenRef value(typename detail::PropertyAccess<Get, Set>::C& c,
               typename detail::PropertyAccess<Get, Set>::V end, float duration) {
  using V = typename detail::PropertyAccess<Get, Set>::V;
  return detail::startProperty<Get, Set>(c, 0, detail::channelCount<V>(), detail::channels(end),
                                         duration);
}
/// One channel of a component's vector or colour (0 = x/r/width, 1 = y/g/height, ...).
template <auto Get, auto Set = nullptr>
TweenRef channel(typename detail::PropertyAccess<Get, Set>::C& c, int index, float end,
                 float duration) {
  return detail::startProperty<Get, Set>(c, index, 1, &end, duration);
}
/// A colour's four channels; a fade is its alpha alone.
template <auto Get, auto Set = nullptr>
TweenRef color(typename detail::PropertyAccess<Get, Set>::C& c, Color end, float duration) {
  return detail::startProperty<Get, Set>(c, 0, 4, &end[0], duration);
}
template <auto Get, auto Set = nullptr>
TweenRef alpha(typename detail::PropertyAccess<Get, Set>::C& c, float end, float duration) {
  return detail::startProperty<Get, Set>(c, 3, 1, &end, duration);
}

/// Ends every tween of the object (its node and its components), without completing them.
int kill(SceneObject& target, bool complete = false);

}  // namespace tween
}  // namespace engine
