// A wave member's flight from point to point of its wave's path.
#include "game/enemies/EmenyFollowWaypoints.h"

#include "engine/core/World.h"
#include "engine/math/Interpolation.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/enemies/FollowWaypoints.h"

#include <glm/geometric.hpp>

namespace shmup {

void EmenyFollowWaypoints::describe(engine::Describe<EmenyFollowWaypoints>& d) {
  d.field("myEnemyEmitter", &EmenyFollowWaypoints::myEnemyEmitter)
      .field("nextWaypoint", &EmenyFollowWaypoints::nextWaypoint)
      .field("speed", &EmenyFollowWaypoints::speed)
      .field("rotationSpeed", &EmenyFollowWaypoints::rotationSpeed)
      .field("myTransform", &EmenyFollowWaypoints::myTransform);
}

void EmenyFollowWaypoints::onStart() {
  nextWaypoint = 1;  // point 0 is the spawn point itself
  myTransform = &node();
}

void EmenyFollowWaypoints::onFrame() {
  EnemyEmitter* wave = myEnemyEmitter.get();
  if (!wave || wave->waypoints.empty()) return;
  const int count = static_cast<int>(wave->waypoints.size());
  if (nextWaypoint < 0 || nextWaypoint >= count) return;
  const engine::vec3 point = wave->waypoints[static_cast<size_t>(nextWaypoint)];
  const float dt = engine::Time::deltaTime();
  engine::Node& me = node();
  me.setPosition(engine::moveTowards(me.position(), point, speed * dt));
  const engine::vec3 toPoint = point - me.position();
  // the first leg turns a hundred times faster, so a new member faces its path at once
  const float k = nextWaypoint == 1 ? 100.f : 1.f;
  const engine::vec3 heading = turnTowards(me.forward(), toPoint, k * rotationSpeed * dt);
  if (glm::dot(heading, heading) > 0) me.setRotation(engine::lookRotation(heading, engine::kUp));
  if (glm::distance(me.position(), point) < 0.01f) {
    if (nextWaypoint < count - 1) {
      nextWaypoint += 1;
    } else {
      wave->enemyOnScreen -= 1;
      object().setActive(false);
    }
  }
}

}  // namespace shmup
