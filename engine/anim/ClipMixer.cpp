// Clip states, weights and blending. Channels are bound once per state (paths resolved to
// handles, fields to addresses), so a warm step evaluates curves and writes values without
// looking anything up by name.
#include "engine/anim/ClipMixer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace engine {

namespace {

// what a property field's getter and setter need; events also read their argument through it
class ClipContext final : public LoadContext, public SaveContext {
 public:
  explicit ClipContext(World& w) : world_(w) {}
  [[noreturn]] void fail(std::string_view expected, const Json& got) override {
    throw ContentError("expected " + std::string(expected) + ", got " + got.dump());
  }
  [[noreturn]] void failMessage(std::string_view message) override {
    throw ContentError(std::string(message));
  }
  // Positions inside the JSON are not tracked, so messages from this context carry no pointer.
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  // An object reference in an event argument is a path, looked up in the world of the animated
  // object.
  SceneObject* resolveObject(std::string_view path) override { return world_.find(path); }
  Json objectName(const SceneObject* o) override { return o ? Json(o->path()) : Json(nullptr); }

 private:
  World& world_;
};

// Channels keep handles instead of pointers and resolve them at each use. Without the global
// tables the result is nullptr, which callers treat as an object that is gone.
SceneObject* objectOf(Handle h) {
  return detail::g_tables ? static_cast<SceneObject*>(detail::resolve(detail::g_tables->objects, h))
                          : nullptr;
}
Component* componentOf(Handle h) {
  auto* c = detail::g_tables
                ? static_cast<Component*>(detail::resolve(detail::g_tables->components, h))
                : nullptr;
  // A component already marked destroyed counts as gone, even while its handle still resolves.
  return c && !c->isDestroyed() ? c : nullptr;
}

bool isRotation(ClipChannel k) {
  return k == ClipChannel::RotationX || k == ClipChannel::RotationY || k == ClipChannel::RotationZ;
}

struct FastField {
  const TypeInfo* type;
  std::string field;
  ClipFieldAccess access;
};
std::deque<FastField>& fastFields() {  // a deque: handed-out accessors stay put
  static std::deque<FastField> v;
  return v;
}

}  // namespace

void addClipField(const TypeInfo& type, std::string_view field, ClipFieldAccess access) {
  for (FastField& f : fastFields())
    if (f.type == &type && f.field == field) {
      // Registering the same field again replaces the functions in place, so channels that already
      // hold this accessor use the new ones.
      f.access = access;
      return;
    }
  fastFields().push_back({&type, std::string(field), access});
}

const ClipFieldAccess* findClipField(const TypeInfo& type, std::string_view field) {
  // Walks from the type to its bases, so an accessor on a derived type wins over one for the same
  // field on its base.
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const FastField& f : fastFields())
      if (f.type == t && f.field == field) return &f.access;
  return nullptr;
}

Component* ClipMixer::owner() const { return componentOf(owner_); }

ClipMixer::State* ClipMixer::find(std::string_view name) {
  for (State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}
const ClipMixer::State* ClipMixer::find(std::string_view name) const {
  for (const State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

// A known name reuses its state, keeping its time, weight and speed. The state stores a plain
// pointer, so the clip must outlive the mixer's use of it.
ClipMixer::State& ClipMixer::add(AnimationClip& clip, std::string_view name) {
  std::string_view n = name.empty() ? std::string_view(clip.name) : name;
  State* s = find(n);
  if (!s) {
    states_.emplace_back();
    s = &states_.back();
    s->name.assign(n);
  }
  // Channel indices follow the old clip's curves, so another clip has to be bound again on its
  // next step.
  if (s->clip != &clip) {
    s->clip = &clip;
    s->bound = false;
    s->channels.clear();
  }
  s->wrap = clip.wrap;
  return *s;
}

// An unknown name returns before anything is touched, so what is playing carries on.
bool ClipMixer::play(std::string_view name, WrapMode wrap) {
  State* s = find(name);
  if (!s) return false;
  for (State& o : states_) {
    o.enabled = false;
    o.weight = o.targetWeight = 0;
  }
  s->enabled = true;
  // Marks that no step has run yet, which lets an event at exactly time 0 fire.
  s->fresh = true;
  s->time = 0;
  s->weight = s->targetWeight = 1;
  s->fadeRate = 0;
  s->wrap = wrap == WrapMode::Default ? s->clip->wrap : wrap;
  return true;
}

bool ClipMixer::crossFade(std::string_view name, float duration, WrapMode wrap) {
  State* s = find(name);
  if (!s) return false;
  // Written as a negation so that NaN, like 0 and negative durations, cuts straight to the clip.
  if (!(duration > 0)) return play(name, wrap);
  // Weight change per second: a fade of 0.5 s gives 2, so a frame of 0.1 s moves a weight by 0.2.
  float rate = 1 / duration;
  for (State& o : states_) {
    if (&o == s || !o.enabled) continue;
    o.targetWeight = 0;
    o.fadeRate = rate;
  }
  // A state that is already playing keeps its time and fades up from its present weight; only a
  // stopped one starts from 0. At weight 0.4 it needs just 0.6 of the duration.
  if (!s->enabled) {
    s->enabled = true;
    s->fresh = true;
    s->time = 0;
    s->weight = 0;
  }
  s->targetWeight = 1;
  s->fadeRate = rate;
  s->wrap = wrap == WrapMode::Default ? s->clip->wrap : wrap;
  return true;
}

// Only the states change. Animated values are not put back to rest and stay as the last step wrote
// them.
void ClipMixer::stop() {
  for (State& s : states_) {
    s.enabled = false;
    s.weight = s.targetWeight = 0;
    s.time = 0;
  }
}

void ClipMixer::stop(std::string_view name) {
  if (State* s = find(name)) {
    s->enabled = false;
    s->weight = s->targetWeight = 0;
    s->time = 0;
  }
}

bool ClipMixer::isPlaying() const {
  for (const State& s : states_)
    if (s.enabled) return true;
  return false;
}
// A state that is fading out still counts as playing until its weight reaches 0.
bool ClipMixer::isPlaying(std::string_view name) const {
  const State* s = find(name);
  return s && s->enabled;
}

// ---- binding

int ClipMixer::channelFor(SceneObject& target, const ClipCurve& curve) {
  // Returns the index of the channel for this curve, or -2 when the object lacks the component or
  // field. The component, field and fieldObject stay null for transform and active curves.
  Component* comp = nullptr;
  const FieldInfo* field = nullptr;
  void* fieldObject = nullptr;
  if (curve.channel == ClipChannel::Field) {
    // Takes the first live component of the curve's type or a type derived from it.
    for (Component* c : target.components())
      if (!c->isDestroyed() && c->type().isA(*curve.component)) {
        comp = c;
        break;
      }
    if (!comp) return -2;
    field = comp->type().findField(curve.field, comp, &fieldObject);
    if (!field) return -2;
  }
  // Curves of different states that drive the same value must share one channel. Their weights are
  // summed there; separate channels would overwrite each other.
  for (size_t i = 0; i < channels_.size(); ++i) {
    const Channel& c = channels_[i];
    if (c.object == target.handle() && c.kind == curve.channel &&
        (curve.channel != ClipChannel::Field ||
         (c.field == field && c.index == curve.index && c.component == comp->handle())))
      return static_cast<int>(i);
  }
  Channel c;
  c.object = target.handle();
  c.kind = curve.channel;
  if (comp) {
    c.component = comp->handle();
    c.field = field;
    // The accessor is looked up only for a property, which has no address. If none is registered,
    // the pointer is null and read and write use JSON.
    if (!field->address) c.fast = findClipField(comp->type(), curve.field);
    c.fieldObject = fieldObject;
    c.index = curve.index;
  }
  if (isRotation(curve.channel)) {
    int axis = static_cast<int>(curve.channel) - static_cast<int>(ClipChannel::RotationX);
    auto g = std::find_if(groups_.begin(), groups_.end(),
                          [&](const EulerGroup& e) { return e.object == target.handle(); });
    if (g == groups_.end()) {
      // Rotation channels of one object are gathered so that its angles are set together. An axis
      // left at -1 has no curve, and the angles stored here supply its value.
      groups_.push_back({target.handle(), {-1, -1, -1}, target.node().localEulerAngles()});
      g = groups_.end() - 1;
    }
    c.euler = static_cast<int>(g - groups_.begin());
    // This is the index that the push_back below will give the channel, so nothing may be appended
    // to channels_ in between.
    g->channel[axis] = static_cast<int>(channels_.size());
  }
  channels_.push_back(c);
  // The rest value is read once, when the channel is created and before that step writes anything.
  // It fills in whenever the playing clips have less than full weight.
  channels_.back().rest = read(channels_.back());
  return static_cast<int>(channels_.size() - 1);
}

void ClipMixer::bind(State& s) {
  // Set before the work, so a curve that cannot be bound warns once and not every frame. An object
  // that appears later under that path is not picked up until the state is bound again.
  s.bound = true;
  // One entry per curve, in the clip's order; -1 means the curve is skipped.
  s.channels.assign(s.clip->curves.size(), -1);
  Component* o = owner();
  if (!o) return;
  for (size_t i = 0; i < s.clip->curves.size(); ++i) {
    const ClipCurve& curve = s.clip->curves[i];
    Node* n = curve.path.empty() ? &o->node() : o->node().find(curve.path);
    if (!n) {
      log::warning("animation clip \"{}\" on {}: no object \"{}\" below it; that curve is skipped",
                   s.clip->name, o->object().path(), curve.path);
      continue;
    }
    int ch = channelFor(n->object(), curve);
    if (ch == -2)
      log::warning("animation clip \"{}\" on {}: {} has no {} for \"{}\"; that curve is skipped",
                   s.clip->name, o->object().path(), n->object().path(),
                   curve.component ? curve.component->name : "component", curve.property);
    // Turns -2 into the -1 that the step checks for.
    s.channels[i] = std::max(ch, -1);
  }
}

// ---- values

float ClipMixer::read(const Channel& c) const {
  SceneObject* o = objectOf(c.object);
  if (!o) return 0;
  Node& n = o->node();
  switch (c.kind) {
    case ClipChannel::PositionX:
      return n.localPosition().x;
    case ClipChannel::PositionY:
      return n.localPosition().y;
    case ClipChannel::PositionZ:
      return n.localPosition().z;
    case ClipChannel::RotationX:
      return n.localEulerAngles().x;
    case ClipChannel::RotationY:
      return n.localEulerAngles().y;
    case ClipChannel::RotationZ:
      return n.localEulerAngles().z;
    case ClipChannel::ScaleX:
      return n.localScale().x;
    case ClipChannel::ScaleY:
      return n.localScale().y;
    case ClipChannel::ScaleZ:
      return n.localScale().z;
    case ClipChannel::Active:
      return o->activeSelf() ? 1.f : 0.f;
    case ClipChannel::Field: {
      Component* comp = componentOf(c.component);
      if (!comp) return 0;
      // The field is treated as consecutive floats, so index 2 is z or b. parseClipProperty lets
      // through only floats and vectors, and only indices within their size.
      if (c.field->address) return static_cast<float*>(c.field->address(c.fieldObject))[c.index];
      if (c.fast) return c.fast->get(*comp, c.index);
      ClipContext ctx(o->world());
      Json j = c.field->read(c.fieldObject, ctx);
      // A vector property is an array in JSON and a float a plain number.
      return j.is_array() ? j[static_cast<size_t>(c.index)].get<float>() : j.get<float>();
    }
  }
  return 0;
}

void ClipMixer::write(Channel& c, float v) {
  SceneObject* o = objectOf(c.object);
  if (!o) return;
  Node& n = o->node();
  // Replaces one axis of the current vector, so axes that no clip drives keep what other code gave
  // them.
  auto axisSet = [](vec3 base, int axis, float value) {
    base[axis] = value;
    return base;
  };
  switch (c.kind) {
    case ClipChannel::PositionX:
    case ClipChannel::PositionY:
    case ClipChannel::PositionZ:
      n.setLocalPosition(
          axisSet(n.localPosition(),
                  static_cast<int>(c.kind) - static_cast<int>(ClipChannel::PositionX), v));
      break;
    case ClipChannel::ScaleX:
    case ClipChannel::ScaleY:
    case ClipChannel::ScaleZ:
      n.setLocalScale(axisSet(n.localScale(),
                              static_cast<int>(c.kind) - static_cast<int>(ClipChannel::ScaleX), v));
      break;
    case ClipChannel::RotationX:
    case ClipChannel::RotationY:
    case ClipChannel::RotationZ:
      break;  // written per node, all three angles at once
    case ClipChannel::Active: {
      bool on = v >= 0.5f;
      // Calls setActive only on a change, not on every frame that the curve holds its value.
      if (o->activeSelf() != on) o->setActive(on);
      break;
    }
    case ClipChannel::Field: {
      Component* comp = componentOf(c.component);
      if (!comp) return;
      if (c.field->address) {
        static_cast<float*>(c.field->address(c.fieldObject))[c.index] = v;
        return;
      }
      if (c.fast) {
        c.fast->set(*comp, c.index, v);
        return;
      }
      // a property (getter and setter): through its JSON form
      ClipContext ctx(o->world());
      // Reads the whole value, replaces one channel and writes it all back, so the other channels
      // survive.
      Json j = c.field->read(c.fieldObject, ctx);
      if (j.is_array())
        j[static_cast<size_t>(c.index)] = v;
      else
        j = v;
      c.field->write(c.fieldObject, j, ctx);
      break;
    }
  }
}

double ClipMixer::sampleTime(const State& s) {
  double len = s.clip->length;
  // Also keeps a zero length out of the fmod calls below.
  if (len <= 0) return 0;
  switch (s.wrap) {
    case WrapMode::Loop:
      // At 2.5 s into a 1 s clip this gives 0.5.
      return std::fmod(s.time, len);
    case WrapMode::PingPong: {
      // One cycle is there and back: with length 1 and time 1.25, t is 1.25 and the result 0.75.
      double t = std::fmod(s.time, 2 * len);
      return t <= len ? t : 2 * len - t;
    }
    default:
      // Once and ClampForever hold the clip's end, so a frame that overshoots still samples the
      // final values.
      return std::min(s.time, len);
  }
}

// ---- events

void ClipMixer::collectEvents(State& s, double from, double to) {
  const auto& events = s.clip->events;
  if (events.empty()) return;
  double len = s.clip->length;
  bool first = s.fresh;
  auto take = [&](double at, size_t i) {
    // The window leaves out `from` and includes `to`, so an event exactly on a frame boundary
    // fires in one step, not two. A fresh state includes `from` as well.
    if (at > from || (first && at == from)) {
      if (at <= to) pending_.push_back({s.clip, i});
    }
  };
  if (s.wrap == WrapMode::Loop && len > 0) {
    // every pass through the clip between from and to, each event once per pass
    auto k0 = static_cast<int64_t>(std::floor(from / len));
    // With length 1, from 0.9 and to 2.1, the passes are 0 to 2. An event at 0.5 is tried at 0.5,
    // 1.5 and 2.5, and only 1.5 lies in the window.
    auto k1 = static_cast<int64_t>(std::floor(to / len));
    k1 = std::min(k1, k0 + 64);  // a huge step does not fire a pass for every lost loop
    for (int64_t k = k0; k <= k1; ++k)
      for (size_t i = 0; i < events.size(); ++i) {
        double at = static_cast<double>(k) * len + events[i].time;
        // an event at the very end and one at the start are distinct moments of one pass
        take(at, i);
      }
  } else if (s.wrap != WrapMode::PingPong) {
    // Time only grows here at positive speed, so each event is passed once. A looping clip of
    // length 0 also comes this way and fires its events at 0 on its first step.
    for (size_t i = 0; i < events.size(); ++i) take(events[i].time, i);
  }
}

void ClipMixer::fire(const Pending& p) {
  // Looked up again for each event, because the receiver of an earlier one may have destroyed the
  // owner.
  Component* o = owner();
  if (!o) return;
  ClipEvent& e = p.clip->events[p.event];
  SceneObject& obj = o->object();
  bool heard = false;
  // the list may change while receivers run; index rather than iterate
  for (size_t i = 0; i < obj.components().size(); ++i) {
    Component* c = obj.components()[i];
    if (!c->isRunning()) continue;
    // findOp takes the component's address and may replace it; the operation is invoked on the
    // address it leaves here.
    void* at = c;
    const OpInfo* op = c->type().findOp(e.function, at, &at);
    if (!op) continue;
    // Set before the call, so the error below means that no running component has the operation,
    // not that a call went wrong.
    heard = true;
    guarded(*c, e.function.c_str(), [&] {
      // The argument is passed only when the operation takes one and the event has one; otherwise
      // the operation is invoked with null.
      if (op->arg && !e.arg.is_null()) {
        ClipContext ctx(obj.world());
        op->invoke(at, &e.arg, &ctx);
      } else {
        op->invoke(at, nullptr, nullptr);
      }
    });
  }
  if (!heard) {
    log::error(
        "animation clip \"{}\" on {}: event at {} s calls \"{}\", which no component of the object "
        "has",
        p.clip->name, obj.path(), e.time, e.function);
  }
}

// ---- the step

void ClipMixer::step(float dt) {
  if (!owner()) return;
  pending_.clear();
  // Negative, NaN and infinite steps count as 0, so they cannot spoil the stored times.
  double d = std::isfinite(dt) ? std::max(0.f, dt) : 0.f;
  for (State& s : states_) {
    if (!s.enabled) continue;
    // Binding waits for the first step a state plays in, so rest values and paths are taken from
    // the scene as it is then.
    if (!s.bound) bind(s);
    double from = s.time;
    // Time is left unwrapped; sampleTime folds it into the clip, and collectEvents needs the
    // running total to count passes.
    s.time += d * s.speed;
    // events of a state that is fading out are not its to call any more
    if (s.targetWeight > 0) collectEvents(s, from, s.time);
    s.fresh = false;
    if (s.weight != s.targetWeight) {
      // Fades use plain frame time without the state's speed, so a clip at double speed still
      // fades over the requested duration. The min and max stop the weight exactly at its target.
      float delta = static_cast<float>(d) * s.fadeRate;
      s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + delta)
                                           : std::max(s.targetWeight, s.weight - delta);
    }
  }

  for (Channel& c : channels_) {
    c.sum = c.weight = 0;
    // Below any real weight, so the first contributing state sets bestValue.
    c.best = -1;
  }
  for (State& s : states_) {
    if (!s.enabled || s.weight <= 0) continue;
    float t = static_cast<float>(sampleTime(s));
    for (size_t i = 0; i < s.channels.size(); ++i) {
      int ci = s.channels[i];
      if (ci < 0) continue;
      Channel& c = channels_[static_cast<size_t>(ci)];
      float v = s.clip->curves[i].curve.evaluate(t);
      c.sum += s.weight * v;
      c.weight += s.weight;
      // Tracks the strongest state's value for Active, which cannot be blended. On a tie the
      // earlier state keeps it.
      if (s.weight > c.best) {
        c.best = s.weight;
        c.bestValue = v;
      }
    }
  }
  auto blended = [](const Channel& c) {
    // Weights can add up to more than 1 when fades overlap, and dividing brings the result back to
    // an average. At weight 0.4, value 10 and rest 5, the other branch gives 4 + 0.6 * 5 = 7.
    if (c.weight >= 1) return c.sum / c.weight;
    return c.sum + (1 - c.weight) * c.rest;  // partly animated: the rest value fills in
  };
  for (Channel& c : channels_) {
    // A channel without weight is left alone, so other code may set the value while no clip drives
    // it. Rotation channels are written by the group loop below.
    if (c.weight <= 0 || c.euler >= 0) continue;
    write(c, c.kind == ClipChannel::Active ? c.bestValue : blended(c));
  }
  for (EulerGroup& g : groups_) {
    // Starts from the stored angles, not the node's current ones, so while one axis is animated
    // the undriven axes are set to their rest angles.
    vec3 e = g.rest;
    bool any = false;
    for (int a = 0; a < 3; ++a)
      if (g.channel[a] >= 0 && channels_[static_cast<size_t>(g.channel[a])].weight > 0) {
        e[a] = blended(channels_[static_cast<size_t>(g.channel[a])]);
        any = true;
      }
    if (any)
      if (SceneObject* o = objectOf(g.object)) o->node().setLocalEulerAngles(e);
  }

  // states that played once are done; a fade that reached 0 ends its state
  for (State& s : states_) {
    // States end only after the values are written, so a clip played once leaves its final values
    // in place before it is disabled.
    if (!s.enabled) continue;
    if (s.targetWeight <= 0 && s.weight <= 0)
      s.enabled = false;
    else if (s.wrap == WrapMode::Once && s.time >= s.clip->length)
      s.enabled = false;
  }

  // events last: their receivers may play, stop or destroy what this step just wrote
  for (size_t i = 0; i < pending_.size(); ++i) fire(pending_[i]);
  pending_.clear();
}

}  // namespace engine
