// A patrol through a loop of points.
#include "game/enemies/autoTarget.h"

#include "engine/core/Node.h"
#include "engine/math/Interpolation.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>

namespace shmup {

void autoTarget::describe(engine::Describe<autoTarget>& d) {
  d.field("speed", &autoTarget::speed)
      .field("step", &autoTarget::step)
      .field("targets", &autoTarget::targets)
      .field("count", &autoTarget::count)
      .field("next", &autoTarget::next);
}

void autoTarget::onStart() {
  if (!targets.empty() && targets.front()) node().setPosition(targets.front()->position());
}

void autoTarget::onFrame() {
  const int32_t n = static_cast<int32_t>(targets.size());
  if (n == 0) return;
  step = speed * engine::Time::deltaTime();
  // a count set out of range by the scene starts the loop again from the first point
  next = (count + 1 >= n || count < 0) ? 0 : count + 1;
  engine::Node* point = targets[static_cast<size_t>(next)].get();
  if (!point) return;
  const engine::vec3 goal = point->position();
  node().setPosition(engine::moveTowards(node().position(), goal, step));
  if (glm::distance(node().position(), goal) <= 0.00001f) count = next;
}

}  // namespace shmup
