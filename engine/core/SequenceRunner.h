/// SequenceRunner: resumes the world's timed sequences at the waits they asked for.
/// Sequences waiting for a frame or for seconds resume after the frame's onFrame and delayed
/// calls; those waiting for the end of the frame resume at its end. A world system.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/System.h"

#include <vector>

namespace engine {

class Clock;
class Component;

class SequenceRunner : public System {
 public:
  static constexpr int kOrder = order::kSequences;
  ~SequenceRunner() override { clear(); }
  void bind(const Clock& clock) { clock_ = &clock; }
  void onAttach() override;
  void onPhase(Phase phase) override;
  /// Its object went inactive or it is being destroyed: its sequences end.
  void onComponentStopped(Component& c) override { stopAllOf(c); }
  void onDetach() override { clear(); }
  SequenceHandle start(Component& owner, Sequence sequence);
  void stop(SequenceHandle h);
  void stopAllOf(Component& owner);
  bool running(SequenceHandle h) const;
  /// Resumes the sequences whose frame or time wait is over.
  void resumeTimed(const Clock& clock);
  void resumeEndOfFrame(const Clock& clock);
  size_t size() const { return live_; }
  void clear();

  // used by the awaiters
  static SequenceRunner* current();
  void setWait(uint32_t root, std::coroutine_handle<> leaf, WaitKind kind, double amount);

 private:
  struct Entry {
    Sequence::Handle root;
    std::coroutine_handle<> leaf;  // the innermost sequence of the chain, suspended at a wait
    Handle owner;
    uint32_t generation = 1;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t suspendFrame = 0;
    bool stopped = false;
    bool executing = false;
    bool used = false;
  };
  void resume(uint32_t i);
  void finish(uint32_t i);
  bool due(const Entry& e, const Clock& clock, bool endOfFrame) const;

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  const Clock* clock_ = nullptr;
};

}  // namespace engine
