// A blaster shot's flight, impact and lifetime.
#include "game/enemies/BlasterBullet.h"

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

namespace shmup {

// Flies a shot forward each frame and looks ahead with a ray until something is met.
// `_isCollisionDetected` then ends the flight for good, and the shot rests at the hit point.
// Removal is scheduled at start and, if wanted, again on impact.
void BlasterBullet::describe(engine::Describe<BlasterBullet>& d) {
  d.field("Speed", &BlasterBullet::Speed)
      .field("LifeTime", &BlasterBullet::LifeTime)
      .field("LifeTimeAfterCollision", &BlasterBullet::LifeTimeAfterCollision)
      .field("DestroyOnCollision", &BlasterBullet::DestroyOnCollision)
      .field("ImpactEffect", &BlasterBullet::ImpactEffect)
      .field("_transform", &BlasterBullet::_transform)
      .field("_isCollisionDetected", &BlasterBullet::_isCollisionDetected);
}

void BlasterBullet::onStart() {
  _transform = &node();
  world().destroy(object(), LifeTime);
}

void BlasterBullet::onFrame() {
  if (_isCollisionDetected) return;
  const float travel = Speed * engine::Time::deltaTime();
  engine::Node& n = node();
  n.translate({0, 0, travel}, engine::Space::Self);
  // Cast after the move and two steps long: at speed 20 and 0.02 s the shot moves 0.4 and looks
  // 0.8 ahead.
  const auto hit =
      world().system<engine::PhysicsWorld>().raycast(n.position(), n.forward(), 2 * travel);
  if (!hit) return;
  _isCollisionDetected = true;
  n.setPosition(hit->point);
  // With DestroyOnCollision off, the stopped shot stays until the removal set in `onStart`.
  if (DestroyOnCollision) world().destroy(object(), LifeTimeAfterCollision);
  if (engine::SceneObject* fx = ImpactEffect.get()) {
    engine::SceneObject& impact = world().clone(*fx, hit->point, engine::lookRotation(hit->normal));
    world().destroy(impact, LifeTime);
  }
}

}  // namespace shmup
