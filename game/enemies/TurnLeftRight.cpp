// Timed turns of a bound object.
#include "game/enemies/TurnLeftRight.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

#include <glm/gtc/quaternion.hpp>

namespace shmup {

// Turns the bound object through a coroutine that advances once per frame. StartRotation and
// EndtRotation each launch Rotate with a fixed yaw, and the shared rotating flag makes them ignore
// requests while a turn is under way.
void TurnLeftRight::describe(engine::Describe<TurnLeftRight>& d) {
  d.field("objectToRotate", &TurnLeftRight::objectToRotate)
      .field("rotating", &TurnLeftRight::rotating)
      .call("StartRotation", &TurnLeftRight::StartRotation)
      .call("EndtRotation", &TurnLeftRight::EndtRotation);
}

void TurnLeftRight::StartRotation() {
  if (!rotating) startSequence(Rotate({0, -90, 0}, 1));
}

void TurnLeftRight::EndtRotation() {
  if (!rotating) startSequence(Rotate({0, 45, 0}, 1));
}

namespace {
engine::quat nlerp(engine::quat a, engine::quat b, float t) {
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // shorter way.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}
}  // namespace

engine::Sequence TurnLeftRight::Rotate(engine::vec3 angles, float duration) {
  if (!objectToRotate) co_return;
  rotating = true;
  const engine::quat start = objectToRotate->node().rotation();
  // The turn is relative to the rotation at the start, so successive turns add up.
  const engine::quat end = engine::eulerToQuat(angles) * start;
  for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
    objectToRotate->node().setRotation(nlerp(start, end, t / duration));
    co_await engine::nextFrame();
    // the object may have gone while the turn waited
    if (!objectToRotate) {
      rotating = false;
      co_return;
    }
  }
  // The loop stops short of the end: with 0.3 s frames its last blend is at 0.9, so the exact end
  // is set here.
  objectToRotate->node().setRotation(end);
  rotating = false;
}

}  // namespace shmup
