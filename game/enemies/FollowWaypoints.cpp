// A follower's legs from waypoint to waypoint, its waits, and the three ways a route ends.
#include "game/enemies/FollowWaypoints.h"

#include "engine/core/World.h"
#include "engine/math/Interpolation.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/WaypointInfo.h"
#include "game/play/Stage.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace shmup {

// Keeps nextWaypoint as the index of the waypoint being approached, and onFrame turns and moves
// the object towards it. On arrival GoToNextWaypoint steps the index, applies the cycle rule past
// either end and may set pause until the delayed PauseEnd clears it. Reset puts the object on the
// first waypoint and uses that same step to set off. Both stop and pause hold onFrame still.
void FollowWaypoints::describe(engine::Describe<FollowWaypoints>& d) {
  d.field("cameraPivot", &FollowWaypoints::cameraPivot)
      .field("waypoints", &FollowWaypoints::waypoints)
      .field("cycle_selected", &FollowWaypoints::cycle_selected)
      .field("ignoreRotation", &FollowWaypoints::ignoreRotation)
      .field("GizmoLineColor", &FollowWaypoints::GizmoLineColor)
      .field("nextWaypoint", &FollowWaypoints::nextWaypoint)
      .field("backward", &FollowWaypoints::backward)
      .field("stop", &FollowWaypoints::stop)
      .field("pause", &FollowWaypoints::pause)
      .field("canMove", &FollowWaypoints::canMove)
      .call("Reset", &FollowWaypoints::Reset)
      .call("GoToNextWaypoint", &FollowWaypoints::GoToNextWaypoint)
      .call("PauseEnd", &FollowWaypoints::PauseEnd);
}

std::string FollowWaypoints::contentError() const {
  if (waypoints.size() < 2)
    return fmt::format("waypoints needs at least two entries, has {}", waypoints.size());
  return {};
}

// A zero-length input has no direction, so forward comes back unchanged. A limit that covers the
// whole angle gives the exact direction instead of a rotated approximation.
engine::vec3 turnTowards(engine::vec3 forward, engine::vec3 direction, float maxRadians) {
  const float lf = glm::length(forward), ld = glm::length(direction);
  if (lf <= 0 || ld <= 0) return forward;
  const engine::vec3 a = forward / lf, b = direction / ld;
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
  if (angle <= maxRadians) return b * lf;
  if (maxRadians <= 0) return forward;
  engine::vec3 axis = glm::cross(a, b);
  // Opposite vectors have a cross product near zero, which gives no axis to turn about, so a fixed
  // one stands in: up, or right when the heading is itself nearly vertical.
  if (glm::dot(axis, axis) < 1e-12f) axis = std::abs(a.y) < 0.9f ? engine::kUp : engine::kRight;
  return engine::angleAxis(glm::degrees(maxRadians), axis) * a * lf;
}

namespace {
engine::vec3 pointOf(const engine::Ref<WaypointInfo>& w) { return w->node().position(); }
}  // namespace

void FollowWaypoints::onStart() { Reset(); }

void FollowWaypoints::onFrame() {
  if (!play::Stage::of(world()).playing() || stop || pause) return;
  const int count = static_cast<int>(waypoints.size());
  if (count < 2 || nextWaypoint < 0 || nextWaypoint >= count) return;
  // a leg takes the settings of the waypoint it leaves: the one below the target going
  // forward, the one above it coming back
  const int from = std::clamp(backward ? nextWaypoint + 1 : nextWaypoint - 1, 0, count - 1);
  // With 3 as the target, waypoint 2 supplies the speeds going forward and waypoint 4 coming back.
  const WaypointInfo& leg = *waypoints[static_cast<size_t>(from)];
  const engine::vec3 target = pointOf(waypoints[static_cast<size_t>(nextWaypoint)]);
  const float dt = engine::Time::deltaTime();
  bool move = true;
  if (!ignoreRotation && leg.rotateToward) {
    const engine::vec3 toTarget = target - node().position();
    // rotateSpeed is in radians per second: 2 with a frame of 0.02 s allows 0.04 rad, about 2.3
    // degrees.
    const engine::vec3 heading = turnTowards(node().forward(), toTarget, leg.rotateSpeed * dt);
    const engine::quat look = engine::lookRotation(heading, engine::kUp);
    node().setRotation(look);
    if (engine::Node* pivot = cameraPivot.get()) pivot->setRotation(look);
    // Holds the object in place until it faces the target to within one degree. The length tests
    // keep zero vectors out of normalize.
    if (leg.waitRotationEndBeforeMove && glm::dot(toTarget, toTarget) > 0 &&
        glm::dot(heading, heading) > 0) {
      const float cosine = glm::dot(glm::normalize(toTarget), glm::normalize(heading));
      if (glm::degrees(std::acos(std::clamp(cosine, -1.f, 1.f))) > 1.f) {
        canMove = false;
        move = false;
      }
    }
  }
  if (move) {
    canMove = true;
    node().setPosition(engine::moveTowards(node().position(), target, leg.moveSpeed * dt));
  }
  if (glm::distance(node().position(), target) <= 0.1f) GoToNextWaypoint();
}

// On a three-point pingPong route, stepping past 2 sets backward and makes 2 the target again. The
// object is already there, so the next frame steps on to 1, then 0, and -1 turns it forward.
void FollowWaypoints::GoToNextWaypoint() {
  const int count = static_cast<int>(waypoints.size());
  if (count == 0) return;
  nextWaypoint += backward ? -1 : 1;
  if (nextWaypoint < 0) {
    // back at the start of a ping-pong route: forward again from exactly the first waypoint
    backward = false;
    node().setPosition(pointOf(waypoints.front()));
    nextWaypoint = 0;
    GoToNextWaypoint();
    return;
  }
  if (nextWaypoint >= count) {
    switch (cycle_selected) {
      case cycle::Once:
        stop = true;
        break;
      case cycle::restartFromZero:
        Reset();
        break;
      case cycle::pingPong:
        backward = true;
        GoToNextWaypoint();
        break;
    }
    return;
  }
  // the wait at the waypoint just reached
  const int reached = backward ? nextWaypoint + 1 : nextWaypoint - 1;
  if (reached < 0 || reached >= count) return;
  if (backward && reached == count - 1) return;  // the turn-round at the end does not wait
  const float wait = waypoints[static_cast<size_t>(reached)]->pause;
  if (wait > 0) {
    pause = true;
    invoke("PauseEnd", wait);
  }
}

void FollowWaypoints::PauseEnd() { pause = false; }

// backward needs no clearing here: if it is set, the step from 0 gives -1, and that branch clears
// it and goes on to 1. The first waypoint's own wait applies after a reset too.
void FollowWaypoints::Reset() {
  nextWaypoint = 0;
  stop = false;
  pause = false;
  if (waypoints.empty()) return;
  const engine::Node& first = waypoints.front()->node();
  node().setPosition(first.position());
  if (!ignoreRotation) node().setRotation(first.rotation());
  GoToNextWaypoint();
}

}  // namespace shmup
