// Delayed and repeating calls: a binary heap ordered by due time, then by order of scheduling;
// delayed destruction; and the Behaviour and World members that schedule them.
#include "engine/time/Scheduler.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Type.h"

#include <algorithm>

namespace engine {

Scheduler& World::attachScheduler() {
  scheduler_ = &system<Scheduler>();
  return *scheduler_;
}

void World::destroy(SceneObject& o, float delay) {
  if (delay > 0)
    scheduler().destroyAt(o.handle(), clock().time() + delay);
  else
    destroy(o);
}

// The interval of -1 marks a one-shot call: run() re-arms an entry only when its interval is zero
// or more.
void Behaviour::invoke(std::string_view op, float delay) {
  world().scheduler().add(*this, op, world().clock().time(), delay, -1.f);
}
// Clamping a negative interval to 0 keeps the call repeating, since below zero it would count as
// one-shot.
void Behaviour::invokeRepeating(std::string_view op, float delay, float interval) {
  world().scheduler().add(*this, op, world().clock().time(), delay, std::max(interval, 0.f));
}
void Behaviour::cancelInvoke(std::string_view op) { world().scheduler().cancel(*this, op); }
void Behaviour::cancelInvoke() { world().scheduler().cancelAll(*this); }
bool Behaviour::isInvoking(std::string_view op) const {
  return world().scheduler().pending(*this, op);
}
bool Behaviour::isInvoking() const { return world().scheduler().pending(*this); }

void Scheduler::onPhase(Phase phase) {
  if (phase != Phase::AfterFrame) return;
  double now = world().clock().time();
  // Calls run before delayed destruction, so a call due in the same frame as its object's
  // destruction still gets made.
  run(now);
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (delayedDestroy_[i].due <= now) {
      if (auto* o = Ref<SceneObject>::fromHandle(delayedDestroy_[i].object).get())
        world().destroy(*o);
      // The last entry fills the gap and i stays put, so the moved entry is checked too.
      delayedDestroy_[i] = delayedDestroy_.back();
      delayedDestroy_.pop_back();
    } else {
      ++i;
    }
  }
}

void Scheduler::add(Component& c, std::string_view operation, double now, float delay,
                    float interval) {
  const OpInfo* op = c.type().findOp(operation);
  if (!op) {
    log::error("{} on \"{}\" has no operation \"{}\" to call", c.type().name, c.object().path(),
               std::string(operation));
    return;
  }
  if (op->arg) {
    log::error("{}.{} takes an argument and cannot be called after a delay", c.type().name,
               op->name);
    return;
  }
  // A negative delay counts as none: at now 10, a delay of -2 gives due 10. The sequence number
  // keeps calls with equal due times in scheduling order.
  heap_.push_back({now + std::max(delay, 0.f), nextSeq_++, c.handle(), op, interval});
  std::push_heap(heap_.begin(), heap_.end(), later);
}

// Clears op and leaves the entry in place, because erasing from the middle would break the heap
// order. run() discards it when it comes due or when it trims.
void Scheduler::cancel(const Component& c, std::string_view operation) {
  for (Entry& e : heap_)
    if (e.component == c.handle() && e.op && e.op->name == operation) e.op = nullptr;
}

void Scheduler::cancelAll(const Component& c) {
  for (Entry& e : heap_)
    if (e.component == c.handle()) e.op = nullptr;
}

bool Scheduler::pending(const Component& c, std::string_view operation) const {
  for (const Entry& e : heap_)
    if (e.component == c.handle() && e.op && e.op->name == operation) return true;
  return false;
}

// During its own call a one-shot is no longer pending, as run() has popped it, while a repeating
// one is, being re-armed already.
bool Scheduler::pending(const Component& c) const {
  for (const Entry& e : heap_)
    if (e.component == c.handle() && e.op) return true;
  return false;
}

void Scheduler::run(double now) {
  const uint64_t firstNew = nextSeq_;  // calls scheduled from here on wait for the next frame
  while (!heap_.empty() && heap_.front().due <= now + 1e-9 && heap_.front().seq < firstNew) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    // Copied out because the call may schedule others, and growing heap_ would invalidate a
    // reference into it.
    Entry e = heap_.back();
    heap_.pop_back();
    if (!e.op) continue;
    auto* c = Ref<Component>::fromHandle(e.component).get();
    if (!c) continue;  // its component is gone: the call is dropped
    if (e.interval >= 0) {
      // re-armed before the call, so the call can cancel itself
      double next = e.due + std::max<double>(e.interval, 1e-6);
      // The next time counts from the due time, not from now, so late frames add no drift: due 2.0
      // with interval 0.5, run at 2.1, gives 2.5. The fresh sequence number is at least firstNew,
      // which limits a repeating call to one per run.
      heap_.push_back({next, nextSeq_++, e.component, e.op, e.interval});
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
    void* obj = c;
    const OpInfo* op = c->type().findOp(e.op->name, obj, &obj);
    if (!op) continue;
    guarded(*c, op->name.c_str(), [&] { op->invoke(obj, nullptr, nullptr); });
  }
  // a heap full of cancelled calls is trimmed now and then
  if (heap_.size() > 64) {
    size_t dead = static_cast<size_t>(
        std::count_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !e.op; }));
    // Trims only when more than half are cancelled: of 100 entries, 51 will do and 50 will not.
    if (dead * 2 > heap_.size()) {
      heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !e.op; }),
                  heap_.end());
      // Removing entries shifts the rest out of heap order, so it is rebuilt before the next push
      // or pop.
      std::make_heap(heap_.begin(), heap_.end(), later);
    }
  }
}

}  // namespace engine
