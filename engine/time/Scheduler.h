/// Scheduler: delayed and repeating calls of a behaviour's operations by name, on scaled game
/// time, and objects destroyed after a delay. A call whose component is gone is dropped; calls
/// added while due calls run wait for the next frame. A world system, run after onFrame.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/System.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct OpInfo;
struct TypeInfo;
class Component;

class Scheduler : public System {
 public:
  static constexpr int kOrder = order::kScheduler;

  /// Schedules `operation` of c after `delay` seconds; interval < 0 calls it once, else again
  /// every `interval` seconds. An unknown operation logs one error and schedules nothing.
  void add(Component& c, std::string_view operation, double now, float delay, float interval);
  void cancel(const Component& c, std::string_view operation);
  void cancelAll(const Component& c);
  bool pending(const Component& c, std::string_view operation) const;
  bool pending(const Component& c) const;
  /// Runs every call due at `now`.
  void run(double now);
  size_t size() const { return heap_.size(); }
  void clear() { heap_.clear(); }

  /// Destroys the object (at the end of the frame) once game time reaches `due`.
  void destroyAt(Handle object, double due) { delayedDestroy_.push_back({due, object}); }

  void onPhase(Phase phase) override;
  void onSceneUnloaded() override { delayedDestroy_.clear(); }
  void onDetach() override { clear(); }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Handle component;
    const OpInfo* op;  // nullptr once cancelled
    float interval;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  std::vector<Entry> heap_;
  uint64_t nextSeq_ = 0;
  struct Delayed {
    double due;
    Handle object;
  };
  std::vector<Delayed> delayedDestroy_;
};

}  // namespace engine
