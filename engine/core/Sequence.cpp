// Timed sequences: the frame allocator, the awaiters, the runner that resumes them, and the
// Behaviour and World members that start and find them.
#include "engine/core/Sequence.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/World.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace engine {

namespace {
// free lists of coroutine frames by size class (64-byte steps up to 4 KiB)
constexpr std::size_t kClass = 64, kClasses = 64;
// Parked blocks belong to these lists, so the destructor hands them back to the heap. A frame
// still in use is in no list and is not freed here.
struct FreeLists {
  std::vector<void*> lists[kClasses];
  ~FreeLists() {
    for (auto& l : lists)
      for (void* p : l) ::operator delete(p);
  }
};
std::vector<void*>& freeList(std::size_t cls) {
  static FreeLists f;
  return f.lists[cls];
}
// The runner whose sequence is executing right now, null outside SequenceRunner::resume; Wait
// finds its runner through it.
SequenceRunner* g_runner = nullptr;
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  // Rounds up to whole 64-byte steps: 130 bytes gives class 3, a 192-byte block. Blocks are
  // allocated at the full class size so that any frame of the same class can reuse them.
  std::size_t cls = (size + kClass - 1) / kClass;
  if (cls >= kClasses) return ::operator new(size);
  auto& fl = freeList(cls);
  if (!fl.empty()) {
    void* p = fl.back();
    fl.pop_back();
    return p;
  }
  return ::operator new(cls* kClass);
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) {
  // Must compute the class exactly as operator new does, or a block would land in a list whose
  // frames are larger than it.
  std::size_t cls = (size + kClass - 1) / kClass;
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  freeList(cls).push_back(p);
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  h_.promise().continuation = parent;
  // The root index is passed down the chain, so a wait at any depth is recorded in the one entry
  // that the runner resumes.
  h_.promise().root = parent.promise().root;
  return h_;  // run the inner sequence now, in the outer one's place
}

void Sequence::await_resume() {
  // Rethrows at the co_await in the outer sequence, which may catch it; uncaught, it climbs to the
  // root, where resume reports it.
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void Wait::await_suspend(Sequence::Handle h) const {
  if (SequenceRunner* r = SequenceRunner::current()) r->setWait(h.promise().root, h, kind, amount);
}

SequenceRunner* SequenceRunner::current() { return g_runner; }

SequenceRunner& World::attachSequences() {
  sequences_ = &system<SequenceRunner>();
  return *sequences_;
}

SequenceHandle Behaviour::startSequence(Sequence s) {
  return world().sequences().start(*this, std::move(s));
}
void Behaviour::stopSequence(SequenceHandle h) { world().sequences().stop(h); }
void Behaviour::stopAllSequences() { world().sequences().stopAllOf(*this); }

// Binds the clock before the first phase, so waits made by sequences started earlier than that are
// still measured from the current time.
void SequenceRunner::onAttach() { bind(world().clock()); }

void SequenceRunner::onPhase(Phase phase) {
  if (phase == Phase::AfterFrame)
    resumeTimed(world().clock());
  else if (phase == Phase::EndOfFrame)
    resumeEndOfFrame(world().clock());
}

SequenceHandle SequenceRunner::start(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return {};
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[i];
  // The entry now owns the coroutine frame; finish or clear destroys it.
  e.root = sequence.release();
  e.root.promise().root = i;
  e.leaf = e.root;
  e.owner = owner.handle();
  e.wait = WaitKind::None;
  e.stopped = false;
  e.executing = false;
  e.used = true;
  ++live_;
  ++owner.sequences_;
  // Taken before resume, which may grow entries_ and leave e dangling. The first stretch runs
  // inside this call; if the sequence ends there, finish raises the generation and the returned
  // handle already reads as stopped.
  SequenceHandle h{i, e.generation};
  resume(i);
  return h;
}

void SequenceRunner::setWait(uint32_t root, std::coroutine_handle<> leaf, WaitKind kind,
                             double amount) {
  if (root >= entries_.size()) return;
  Entry& e = entries_[root];
  e.leaf = leaf;
  e.wait = kind;
  double now = 0;
  if (clock_) now = kind == WaitKind::RealSeconds ? clock_->unscaledTime() : clock_->time();
  e.until = now + amount;
  e.suspendFrame = clock_ ? clock_->currentFrame() : -1;
}

void SequenceRunner::resume(uint32_t i) {
  // Saved and restored because a running sequence may start another, which nests a second resume
  // inside this one.
  SequenceRunner* outer = g_runner;
  g_runner = this;
  entries_[i].executing = true;
  // Cleared so that the check after the run can tell whether a new wait was recorded; if none was,
  // nothing could wake the sequence and it is finished.
  entries_[i].wait = WaitKind::None;
  entries_[i].leaf.resume();
  // entries_ may have grown while it ran
  Entry& e = entries_[i];
  e.executing = false;
  g_runner = outer;
  if (e.root.promise().error) {
    try {
      std::rethrow_exception(e.root.promise().error);
    } catch (const std::exception& ex) {
      if (auto* c = Ref<Component>::fromHandle(e.owner).get())
        reportFault(*c, "sequence", ex.what());
      else
        log::error("sequence: {}", ex.what());
    }
    e.stopped = true;
  }
  if (e.root.done() || e.stopped || e.wait == WaitKind::None) finish(i);
}

void SequenceRunner::finish(uint32_t i) {
  Entry& e = entries_[i];
  if (!e.used) return;
  // Destroying the root frame also destroys the Sequence objects held in it, and with them the
  // inner frames, so leaf needs no destroy of its own.
  if (e.root) e.root.destroy();
  e.root = {};
  e.leaf = {};
  e.used = false;
  ++e.generation;
  --live_;
  if (auto* c = Ref<Component>::fromHandle(e.owner).get()) --c->sequences_;
  free_.push_back(i);
}

void SequenceRunner::stop(SequenceHandle h) {
  if (h.index >= entries_.size()) return;
  Entry& e = entries_[h.index];
  if (!e.used || e.generation != h.generation) return;
  e.stopped = true;
  // An executing coroutine must not be destroyed, so it is only marked here and resume finishes it
  // once control returns.
  if (!e.executing) finish(h.index);  // a running one ends when it next suspends
}

void SequenceRunner::stopAllOf(Component& owner) {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.used && e.owner == owner.handle()) {
      e.stopped = true;
      if (!e.executing) finish(i);
    }
  }
}

bool SequenceRunner::running(SequenceHandle h) const {
  return h.index < entries_.size() && entries_[h.index].used &&
         entries_[h.index].generation == h.generation && !entries_[h.index].stopped;
}

bool SequenceRunner::due(const Entry& e, const Clock& clock, bool endOfFrame) const {
  if (!e.used || e.stopped || e.executing) return false;
  switch (e.wait) {
    case WaitKind::EndOfFrame:
      return endOfFrame;
    case WaitKind::NextFrame:
      return !endOfFrame && clock.frameCount() > e.suspendFrame;
    case WaitKind::Seconds:
      // With time 12.0 and a wait of 0.5, until is 12.5. The small tolerance keeps rounding from
      // costing an extra frame, and the frame test makes even a zero wait last until a later
      // frame.
      return !endOfFrame && clock.frameCount() > e.suspendFrame && clock.time() >= e.until - 1e-9;
    case WaitKind::RealSeconds:
      return !endOfFrame && clock.frameCount() > e.suspendFrame &&
             clock.unscaledTime() >= e.until - 1e-9;
    case WaitKind::None:
      return false;
  }
  return false;
}

void SequenceRunner::resumeTimed(const Clock& clock) {
  clock_ = &clock;
  // The count is fixed up front, so entries appended by a resumed sequence wait for the next pass.
  const size_t n = entries_.size();
  for (uint32_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.used) continue;
    if (!Ref<Component>::fromHandle(e.owner).get()) {
      finish(i);  // its component is gone
      continue;
    }
    if (due(e, clock, false)) resume(i);
  }
}

void SequenceRunner::resumeEndOfFrame(const Clock& clock) {
  clock_ = &clock;
  const size_t n = entries_.size();
  for (uint32_t i = 0; i < n; ++i)
    if (due(entries_[i], clock, true)) resume(i);
}

void SequenceRunner::clear() {
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].used) {
      if (entries_[i].root) entries_[i].root.destroy();
      entries_[i].used = false;
    }
  entries_.clear();
  free_.clear();
  live_ = 0;
}

}  // namespace engine
