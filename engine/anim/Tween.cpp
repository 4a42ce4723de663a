// The tween library's slots and step. Slots are reused through a free list, so starting and
// ending tweens in a warm game does not touch the heap (completion calls with large captures
// aside).
#include "engine/anim/Tween.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// ---- node targets
SceneObject& objectOf(void* t) { return *static_cast<SceneObject*>(t); }

void getPosition(void* t, const TweenTarget& tt, float* out) {
  vec3 v = objectOf(t).node().localPosition();
  for (int i = 0; i < tt.count; ++i) out[i] = v[tt.first + i];
}
// Reads the whole vector first and replaces only channels first to first + count - 1, so a tween
// of x leaves alone what another tween or game code does to y and z.
void setPosition(void* t, const TweenTarget& tt, const float* in) {
  Node& n = objectOf(t).node();
  vec3 v = n.localPosition();
  for (int i = 0; i < tt.count; ++i) v[tt.first + i] = in[i];
  n.setLocalPosition(v);
}
void getScale(void* t, const TweenTarget& tt, float* out) {
  vec3 v = objectOf(t).node().localScale();
  for (int i = 0; i < tt.count; ++i) out[i] = v[tt.first + i];
}
void setScale(void* t, const TweenTarget& tt, const float* in) {
  Node& n = objectOf(t).node();
  vec3 v = n.localScale();
  for (int i = 0; i < tt.count; ++i) v[tt.first + i] = in[i];
  n.setLocalScale(v);
}
// the angle of the rotation's twist about the axis, in (-180, 180]
void getAngle(void* t, const TweenTarget& tt, float* out) {
  quat q = objectOf(t).node().localRotation();
  vec3 axis = glm::normalize(tt.axis);
  float along = glm::dot(vec3(q.x, q.y, q.z), axis);
  // atan2 gives half the angle, so the doubled value can lie outside a half turn and is folded
  // back. A quaternion and its negation are the same rotation and must read the same: 90 degrees
  // gives 2 * 45, its negation gives 2 * -135 = -270, and adding 360 makes that 90 again.
  float a = glm::degrees(2 * std::atan2(along, q.w));
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  out[0] = a;
}
void setAngle(void* t, const TweenTarget& tt, const float* in) {
  float now;
  getAngle(t, tt, &now);
  Node& n = objectOf(t).node();
  n.setLocalRotation(glm::normalize(angleAxis(in[0] - now, tt.axis) * n.localRotation()));
}
// Turns by the change without reading the angle back, so a change beyond 180 degrees works: 720
// makes two full turns. The turn multiplies from the left, which puts the axis in the parent's
// space, and normalizing stops rounding from building up over many steps.
void addAngle(void* t, const TweenTarget& tt, const float* delta) {
  Node& n = objectOf(t).node();
  n.setLocalRotation(glm::normalize(angleAxis(delta[0], tt.axis) * n.localRotation()));
}

constexpr TweenAccess kPosition{&getPosition, &setPosition, nullptr, false, false};
constexpr TweenAccess kScale{&getScale, &setScale, nullptr, false, false};
constexpr TweenAccess kRotation{&getAngle, &setAngle, &addAngle, false, true};

TweenRef startNode(Node& n, const TweenAccess& a, int first, int count, const float* end,
                   float duration, vec3 axis = vec3(0, 0, 1)) {
  TweenTarget t;
  // The slot keeps this address after the call returns, so the access must have static lifetime,
  // as the constants above do.
  t.access = &a;
  t.object = n.object().handle();
  t.first = first;
  t.count = count;
  t.axis = axis;
  return Tweens::of(n.object().world()).start(t, end, duration);
}

}  // namespace

// ---- TweenRef

TweenRef& TweenRef::ease(Ease e) {
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr) s->ease = e;
  return *this;
}
TweenRef& TweenRef::ease(std::string_view name) {
  if (auto e = easeByName(name)) return ease(*e);
  log::warning("tween: unknown ease \"{}\", keeping {}", std::string(name), easeName(kDefaultEase));
  return *this;
}
TweenRef& TweenRef::delay(float seconds) {
  // Delay and relative are accepted only before the tween starts: begin() has by then read the
  // start value or fixed the change, and later steps build on it. A negative delay becomes 0.
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr)
    if (!s->started) s->delay = std::max(0.f, seconds);
  return *this;
}
TweenRef& TweenRef::relative(bool on) {
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr)
    if (!s->started) s->relative = on;
  return *this;
}
TweenRef& TweenRef::unscaled(bool on) {
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr) s->unscaled = on;
  return *this;
}
TweenRef& TweenRef::onComplete(std::function<void()> f) {
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr) {
    s->complete = std::move(f);
    // Clears the guard too; otherwise an owner from an earlier guarded call would still decide
    // whether this new function runs.
    s->guardedCompletion = false;
    s->completeOwner = {};
  }
  return *this;
}
TweenRef& TweenRef::onComplete(const Component& owner, std::function<void()> f) {
  if (auto* s = owner_ ? owner_->slot(index_, generation_) : nullptr) {
    s->complete = std::move(f);
    s->guardedCompletion = true;
    s->completeOwner = owner.handle();
  }
  return *this;
}
TweenRef& TweenRef::onCompleteCall(Component& owner, std::string_view operation) {
  void* adjusted = nullptr;
  // Looked up now so that a wrong name is reported where the tween is made. The adjusted pointer
  // is not kept, because the component may be gone by completion.
  const OpInfo* op = owner.type().findOp(operation, &owner, &adjusted);
  if (!op) {
    log::error("tween: {} on {} has no operation \"{}\"", owner.type().name, owner.object().path(),
               std::string(operation));
    return *this;
  }
  Handle h = owner.handle();
  return onComplete(owner, [op, h] {
    if (auto* c = Ref<Component>::fromHandle(h).get()) {
      void* obj = nullptr;
      // The second lookup is only for obj, the component's address as this operation needs it; the
      // operation itself was captured.
      c->type().findOp(op->name, c, &obj);
      op->invoke(obj, nullptr, nullptr);
    }
  });
}
bool TweenRef::isAlive() const { return owner_ && owner_->slot(index_, generation_) != nullptr; }
void TweenRef::kill(bool complete) {
  // end() takes a bare index and would end whichever tween holds the slot now, so the generation
  // has to be checked first.
  if (owner_ && owner_->slot(index_, generation_)) owner_->end(index_, complete);
}

// ---- Tweens

Tweens& Tweens::of(World& world) { return world.system<Tweens>(); }

// The generation changes as soon as a tween ends, so old references fail even before the slot is
// reused. The returned pointer holds only until slots_ grows, which start() can cause.
Tweens::Slot* Tweens::slot(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& s = slots_[index];
  return s.live && s.generation == generation ? &s : nullptr;
}

TweenRef Tweens::start(const TweenTarget& target, const float* end, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation must survive the reset. A slot that has ended one tween is at 2; going back to
  // the default 1 would make the first tween's TweenRef match again.
  uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.target = target;
  // The slot's arrays and the buffers in apply() hold four floats, so a larger count would run
  // past them.
  s.target.count = std::clamp(target.count, 1, 4);
  for (int i = 0; i < s.target.count; ++i) s.end[i] = end[i];
  s.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  // made during a frame: that frame lends it no time; made between frames: the next one does
  const Clock& c = world().clock();
  s.bornFrame = c.currentFrame() == c.frameCount() ? c.frameCount() : -1;
  s.live = true;
  active_.push_back(index);
  ++running_;
  return TweenRef(this, index, generation);
}

void* Tweens::resolve(const TweenTarget& t) const {
  if (!detail::g_tables) return nullptr;
  if (t.access->onComponent) {
    auto* c = static_cast<Component*>(detail::resolve(detail::g_tables->components, t.component));
    return c && !c->isDestroyed() ? c : nullptr;
  }
  auto* o = static_cast<SceneObject*>(detail::resolve(detail::g_tables->objects, t.object));
  return o && !o->isDestroyed() ? o : nullptr;
}

// Settles what from means for the rest of the tween: the start value, or the whole change when
// asChange is set. A rotation from 30 to 90 degrees stores 60. The change is not shortened to the
// nearer way round: from 170 to -170 it is -340.
void Tweens::begin(Slot& s, void* target) {
  s.started = true;
  s.progress = 0;
  const TweenAccess& a = *s.target.access;
  if (s.relative) {
    s.asChange = true;
    for (int i = 0; i < s.target.count; ++i) s.from[i] = s.end[i];  // the whole change
  } else {
    a.get(target, s.target, s.from);
    if (a.absoluteAsChange) {
      s.asChange = true;
      for (int i = 0; i < s.target.count; ++i) s.from[i] = s.end[i] - s.from[i];
    }
  }
}

void Tweens::apply(Slot& s, void* target, float eased) {
  const TweenAccess& a = *s.target.access;
  float v[4];
  if (s.asChange) {
    // from holds the whole change; add the part of it this step covers
    float d[4];
    // Only the difference to the last eased progress is added, so other changes to the value
    // survive. With a change of 100, going from 0.25 to 0.4 adds 40 - 25 = 15. An ease that
    // overshoots gives a negative part on its way back, and the parts sum to the whole change once
    // eased reaches 1.
    for (int i = 0; i < s.target.count; ++i) d[i] = s.from[i] * eased - s.from[i] * s.progress;
    if (a.add) {
      a.add(target, s.target, d);
    } else {
      a.get(target, s.target, v);
      for (int i = 0; i < s.target.count; ++i) v[i] += d[i];
      a.set(target, s.target, v);
    }
  } else {
    for (int i = 0; i < s.target.count; ++i) v[i] = s.from[i] + (s.end[i] - s.from[i]) * eased;
    a.set(target, s.target, v);
  }
  s.progress = eased;
}

void Tweens::runCompletion(Handle owner, bool guardedByOwner, std::function<void()>& f) {
  if (!f) return;
  if (guardedByOwner) {
    auto* c = static_cast<Component*>(
        detail::g_tables ? detail::resolve(detail::g_tables->components, owner) : nullptr);
    if (!c || c->isDestroyed()) return;
    guarded(*c, "tween completion", f);
    return;
  }
  // Without an owner there is no component to hand to guarded(). An exception let through here
  // would leave step() midway, with stepping_ still true.
  try {
    f();
  } catch (const std::exception& e) {
    log::error("tween completion: {}", e.what());
  }
}

void Tweens::end(uint32_t index, bool completed) {
  Slot& s = slots_[index];
  if (!s.live) return;
  if (completed) {
    if (void* target = resolve(s.target)) {
      // A tween completed during its delay has no start value yet; begin() supplies it, so apply()
      // can land on the end value.
      if (!s.started) begin(s, target);
      // When step() has already applied 1, this adds nothing to a relative tween, since from * 1 -
      // from * progress is then 0.
      apply(s, target, 1);
    } else {
      completed = false;  // a target that is gone ends silently
    }
  }
  s.live = false;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  --running_;
  // Everything the completion needs is taken out of the slot first: the call may start tweens,
  // which can grow slots_ and leave s dangling. The tween already counts as ended, so a kill from
  // inside the call cannot end it twice.
  std::function<void()> f = std::move(s.complete);
  s.complete = nullptr;
  Handle owner = s.completeOwner;
  bool guardedByOwner = s.guardedCompletion;
  // During a step active_ is being walked by index, so the entry stays and the sweep at the end of
  // step() frees the slot. Until then the slot cannot be reused.
  if (!stepping_) {
    active_.erase(std::find(active_.begin(), active_.end(), index));
    free_.push_back(index);
  }
  if (completed) runCompletion(owner, guardedByOwner, f);
}

int Tweens::kill(Handle object, bool complete) {
  // completions may start or kill tweens (even kill again): pick the victims first, then end
  // those still live; the list is borrowed so that a nested kill builds its own
  std::vector<std::pair<uint32_t, uint32_t>> victims;
  victims.swap(killing_);
  victims.clear();
  for (uint32_t index : active_) {
    const Slot& s = slots_[index];
    // The live test matters during a step, when active_ still lists tweens that have ended.
    if (s.live && s.target.object == object) victims.push_back({index, s.generation});
  }
  int n = 0;
  for (auto [index, generation] : victims) {
    if (!slot(index, generation)) continue;
    ++n;
    end(index, complete);
  }
  victims.clear();
  // A nested kill may have left its own list in killing_; the larger buffer is kept for the next
  // call.
  if (victims.capacity() > killing_.capacity()) killing_.swap(victims);
  return n;
}

// No completion runs and no end value is written. A completion that calls this is not destroyed
// under itself, because end() has moved it out of the slot.
void Tweens::killAll() {
  for (Slot& s : slots_)
    if (s.live) {
      s.live = false;
      ++s.generation;
      if (s.generation == 0) s.generation = 1;
      s.complete = nullptr;
    }
  running_ = 0;
  if (!stepping_) {
    for (uint32_t i : active_) free_.push_back(i);
    active_.clear();
  }
}

int Tweens::countOf(Handle object) const {
  int n = 0;
  for (uint32_t i : active_)
    if (slots_[i].live && slots_[i].target.object == object) ++n;
  return n;
}

void Tweens::step(float dt, float unscaledDt, int64_t frame) {
  stepping_ = true;
  // tweens started by completion calls join this step (they take no time from this frame)
  for (size_t i = 0; i < active_.size(); ++i) {
    uint32_t index = active_[i];
    Slot& s = slots_[index];
    if (!s.live) continue;
    void* target = resolve(s.target);
    if (!target) {
      end(index, false);
      continue;
    }
    if (s.bornFrame != frame) s.elapsed += s.unscaled ? unscaledDt : dt;
    // a hair of slack, so that 60 steps of 1/60 make one second
    constexpr double kSlack = 1e-6;
    if (s.elapsed + kSlack < s.delay) continue;
    if (!s.started) begin(s, target);
    // Time beyond the delay counts towards the run: with delay 0.1, duration 0.2 and elapsed 0.12,
    // t is 0.1. The slack can make run slightly negative, hence the max below. A zero duration
    // gives t = 1 at once.
    double run = s.elapsed - s.delay;
    float t = s.duration > 0 && run + kSlack < s.duration
                  ? static_cast<float>(std::max(0.0, run) / s.duration)
                  : 1.f;
    apply(s, target, ease(s.ease, t));
    if (t >= 1) end(index, true);
  }
  stepping_ = false;
  // Closes the gaps while keeping start order, which decides who writes last when two tweens set
  // the same value.
  size_t kept = 0;
  for (uint32_t index : active_) {
    if (slots_[index].live)
      active_[kept++] = index;
    else
      free_.push_back(index);
  }
  active_.resize(kept);
}

void Tweens::onPhase(Phase phase) {
  if (phase != Phase::AfterLateFrame) return;
  Clock& c = world().clock();
  step(c.deltaTime(), c.unscaledDeltaTime(), c.frameCount());
}

// ---- node targets

namespace tween {

TweenRef localMoveX(Node& n, float end, float duration) {
  // Passing the address of a parameter is fine here, as start() copies the floats into the slot
  // before returning.
  return startNode(n, kPosition, 0, 1, &end, duration);
}
TweenRef localMoveY(Node& n, float end, float duration) {
  return startNode(n, kPosition, 1, 1, &end, duration);
}
TweenRef localMoveZ(Node& n, float end, float duration) {
  return startNode(n, kPosition, 2, 1, &end, duration);
}
TweenRef localMove(Node& n, vec3 end, float duration) {
  return startNode(n, kPosition, 0, 3, &end[0], duration);
}
TweenRef scaleX(Node& n, float end, float duration) {
  return startNode(n, kScale, 0, 1, &end, duration);
}
TweenRef scaleY(Node& n, float end, float duration) {
  return startNode(n, kScale, 1, 1, &end, duration);
}
TweenRef scaleZ(Node& n, float end, float duration) {
  return startNode(n, kScale, 2, 1, &end, duration);
}
TweenRef scale(Node& n, vec3 end, float duration) {
  return startNode(n, kScale, 0, 3, &end[0], duration);
}
TweenRef scale(Node& n, float uniform, float duration) { return scale(n, vec3(uniform), duration); }
TweenRef rotateAbout(Node& n, vec3 axis, float degrees, float duration) {
  // Normalizing a zero axis would divide by zero and spread NaN into the rotation, so a squared
  // length below 1e-12 falls back to z.
  if (glm::dot(axis, axis) < 1e-12f) axis = vec3(0, 0, 1);
  return startNode(n, kRotation, 0, 1, &degrees, duration, glm::normalize(axis));
}

int kill(SceneObject& target, bool complete) {
  return Tweens::of(target.world()).kill(target, complete);
}

}  // namespace tween
}  // namespace engine
