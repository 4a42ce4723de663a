// The swarm's arrays and its one loop. Members that leave while the loop runs (a steering
// function may switch one off) are only marked, and taken out once the loop is done, so
// that no member is skipped or moved twice.
#include "engine/swarm/Swarm.h"

#include "engine/core/Clock.h"

namespace engine {

void Swarm::onPhase(Phase phase) {
  if (phase == Phase::AfterFrame) fly(world().clock().deltaTime());
}

void Swarm::fly(float dt) {
  flying_ = true;
  // members that join during the loop fly from the next frame, as new components start
  const size_t n = nodes_.size();
  for (size_t i = 0; i < n; ++i) {
    Node* node = nodes_[i];
    if (!node) continue;  // left during this loop
    if (Steer steer = steers_[i]) {
      Component& m = *members_[i];
      guarded(m, "onFrame", [&] { steer(m, dt); });
    } else {
      node->advance(speeds_[i] * dt);
    }
  }
  flying_ = false;
  for (uint32_t i : leaving_) removeAt(i);
  leaving_.clear();
}

void Swarm::join(Component& member, SwarmSlot& slot, float speed, Steer steer) {
  if (slot.in()) return;
  slot.index = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(&member.node());
  speeds_.push_back(speed);
  steers_.push_back(steer);
  members_.push_back(&member);
  slots_.push_back(&slot);
}

void Swarm::leave(SwarmSlot& slot) {
  uint32_t i = slot.index;
  slot.index = SwarmSlot::kNone;
  if (i >= nodes_.size() || !nodes_[i]) return;
  if (flying_) {
    nodes_[i] = nullptr;
    slots_[i] = nullptr;
    leaving_.push_back(i);
    return;
  }
  removeAt(i);
}

// The last entry moves into the gap, so only its slot changes.
void Swarm::removeAt(uint32_t i) {
  const uint32_t last = static_cast<uint32_t>(nodes_.size() - 1);
  if (i != last) {
    nodes_[i] = nodes_[last];
    speeds_[i] = speeds_[last];
    steers_[i] = steers_[last];
    members_[i] = members_[last];
    slots_[i] = slots_[last];
    if (slots_[i]) {
      slots_[i]->index = i;
    } else {
      // the moved entry is one that is also leaving: its pending index is now i
      for (uint32_t& k : leaving_)
        if (k == last) k = i;
    }
  }
  nodes_.pop_back();
  speeds_.pop_back();
  steers_.pop_back();
  members_.pop_back();
  slots_.pop_back();
}

void Swarm::onDetach() {
  for (SwarmSlot* s : slots_)
    if (s) s->index = SwarmSlot::kNone;
  nodes_.clear();
  speeds_.clear();
  steers_.clear();
  members_.clear();
  slots_.clear();
  leaving_.clear();
}

}  // namespace engine
