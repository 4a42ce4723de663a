/// Swarm: the world's service for things that come in thousands and fly straight along their
/// forward axis (shots): their nodes and speeds sit in contiguous arrays and one loop moves
/// them all, right after the frame callbacks, instead of a callback per member.
///
///   auto& swarm = world.system<engine::Swarm>();
///   engine::SwarmSlot slot;               // a member's field: where it is in the arrays
///   swarm.join(component, slot, 24.f);   // 24 units a second; `slot` follows the member
///   swarm.setSpeed(slot, 12.f);
///   swarm.leave(slot);                    // and `slot` is empty again
///
/// A member that must decide its own flight this frame (homing, speeding up) is steered: the
/// swarm calls its steering function in the member's place instead of moving it, guarded
/// as a frame callback is.
#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace engine {

/// A member's place in its swarm, kept by the swarm. A copy (a clone of the member) starts
/// outside, as the clone does.
struct SwarmSlot {
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t index = kNone;
  bool in() const { return index != kNone; }
  SwarmSlot() = default;
  SwarmSlot(const SwarmSlot&) {}
  SwarmSlot& operator=(const SwarmSlot&) { return *this; }
};

class Swarm : public System {
 public:
  static constexpr int kOrder = order::kSwarms;
  /// Flies a steered member for one frame of `dt` seconds.
  using Steer = void (*)(Component& member, float dt);

  void onPhase(Phase phase) override;
  /// Moves every member once (the AfterFrame phase does it each frame).
  void fly(float dt);

  /// Adds `member` (its node moves) with its speed; `slot` is kept up to date while it is in.
  void join(Component& member, SwarmSlot& slot, float speed, Steer steer = nullptr);
  void leave(SwarmSlot& slot);
  void setSpeed(const SwarmSlot& slot, float speed) {
    if (slot.index < speeds_.size()) speeds_[slot.index] = speed;
  }
  /// nullptr: the swarm moves it itself again.
  void setSteer(const SwarmSlot& slot, Steer steer) {
    if (slot.index < steers_.size()) steers_[slot.index] = steer;
  }
  size_t size() const { return nodes_.size(); }
  /// The members' nodes, in the swarm's order, for those that draw or place them all at once
  /// (an entry is nullptr only while the loop runs, for a member that has just left).
  const std::vector<Node*>& nodes() const { return nodes_; }

  void onDetach() override;

 private:
  void removeAt(uint32_t i);
  // one entry per member, at the same index in every array
  std::vector<Node*> nodes_;
  std::vector<float> speeds_;
  std::vector<Steer> steers_;
  std::vector<Component*> members_;
  std::vector<SwarmSlot*> slots_;
  std::vector<uint32_t> leaving_;  // members that left while the loop ran
  bool flying_ = false;
};

}  // namespace engine
