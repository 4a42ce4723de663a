// Bullet flight (speed schedule, acceleration, homing), contact removal with the pooled hit
// spark, and removal when the model leaves the view.
#include "game/arsenal/Bullet.h"

#include "engine/core/Log.h"
#include "engine/math/Interpolation.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/arsenal/Spark.h"
#include "game/play/Hostile.h"
#include "game/play/Stage.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>

namespace shmup {

// Flies a shot and removes it when it hits something or leaves the screen. onCreate resets the
// targeting state; onStart books the first speed change and the aiming, then enters the shot in
// the world's Swarm with a speed per second. A shot that homes or accelerates also hands over
// steer and works out its own movement. refreshFlight chooses between the two, so it must run
// after a change to speedSelected or targetAcquired. Shots that harm enemies home on the nearest
// vulnerable one, while shots that harm the player turn towards the ship once and then fly
// straight.
void Bullet::describe(engine::Describe<Bullet>& d) {
  d.field("speed", &Bullet::speed)
      .field("speedSelected", &Bullet::speedSelected)
      .field("speedDuration", &Bullet::speedDuration)
      .field("acceleration", &Bullet::acceleration)
      .field("currentAcceleration", &Bullet::currentAcceleration)
      .field("myTransform", &Bullet::myTransform)
      .field("aimed", &Bullet::aimed)
      .field("targetAcquired", &Bullet::targetAcquired)
      .field("target", &Bullet::target)
      .field("aimingDelay", &Bullet::aimingDelay)
      .field("maneuverability", &Bullet::maneuverability)
      .field("maneuverabilityIncrement", &Bullet::maneuverabilityIncrement)
      .field("enemyTargets", &Bullet::enemyTargets)
      .field("sparkFX", &Bullet::sparkFX)
      .call("ChangeSpeed", &Bullet::ChangeSpeed)
      .call("AimNow", &Bullet::AimNow)
      .call("ExitFromScreen", &Bullet::ExitFromScreen);
}

std::string Bullet::contentError() const {
  if (speed.empty()) return "speed needs at least one entry";
  // The last speed needs no duration, so three speeds need two entries. Adding 1 on the left
  // avoids subtracting from an unsigned size.
  if (speedDuration.size() + 1 < speed.size())
    return fmt::format("speedDuration needs {} entries for {} speeds, has {}", speed.size() - 1,
                       speed.size(), speedDuration.size());
  return {};
}

void Bullet::onCreate() {
  destroyMeAtContact = true;
  speedSelected = 0;
  targetAcquired = false;
  target.reset();
  myTransform = &node();
  if (aimed) {
    if (harm == Harm::enemy) {
      // The target for these shots is chosen later, when AimNow runs after aimingDelay.
      enemyTargets.clear();
    } else if (StageHub* stage = play::Stage::of(world()).hub()) {
      target = stage->hubPlayer();
      if (engine::Node* parent = stage->hubBullets()) node().setParent(parent);
    }
  }
}

void Bullet::onStart() {
  if (acceleration > 0) {
    // Scaled once here. An acceleration of 2 becomes 0.2, which is also the starting value of the
    // multiplier that steerFrame raises.
    acceleration *= 0.1f;
    currentAcceleration = acceleration;
  }
  if (speed.size() >= 2 && !speedDuration.empty()) invoke("ChangeSpeed", speedDuration[0]);
  if (aimed) invoke("AimNow", aimingDelay);
  begun_.yes = true;
  refreshFlight();
}

void Bullet::onEnable() {
  // Enabling can come before onStart, when the flight is not set up yet; from then on this puts a
  // re-enabled shot back into the swarm that onDisable took it out of.
  if (begun_.yes) refreshFlight();
}

void Bullet::onDisable() {
  if (flight_.in())
    if (auto* swarm = world().findSystem<engine::Swarm>()) swarm->leave(flight_);
}

// Can be called repeatedly: it joins the swarm only when the shot is not in it, and otherwise just
// updates the speed and the steer callback.
void Bullet::refreshFlight() {
  if (!begun_.yes || !isRunning()) return;
  auto& swarm = world().system<engine::Swarm>();
  // homing and acceleration change the step every frame: the shot works it out itself
  bool steers = targetAcquired || acceleration > 0;
  float perSecond = 0;
  if (!speed.empty())
    perSecond = speed[std::clamp(speedSelected, 0, static_cast<int>(speed.size()) - 1)];
  if (!flight_.in()) swarm.join(*this, flight_, perSecond, steers ? &Bullet::steer : nullptr);
  swarm.setSpeed(flight_, perSecond);
  swarm.setSteer(flight_, steers ? &Bullet::steer : nullptr);
}

// A plain function the swarm can hold as a pointer. The cast holds because refreshFlight passes
// this callback only together with a Bullet.
void Bullet::steer(engine::Component& self, float) { static_cast<Bullet&>(self).steerFrame(); }

void Bullet::ChangeSpeed() {
  // At the last speed no further call is booked, which ends the schedule.
  if (speedSelected + 1 >= static_cast<int>(speed.size())) return;
  if (speedSelected < static_cast<int>(speedDuration.size()))
    invoke("ChangeSpeed", speedDuration[speedSelected]);
  ++speedSelected;
  refreshFlight();
}

void Bullet::AimNow() {
  if (harm == Harm::player)
    AimTarget(1000.f);
  else
    FindEnemies();
  refreshFlight();
}

void Bullet::FindEnemies() {
  engine::log::info("FindEnemies");
  enemyTargets.clear();
  // one list for every bullet's search, so a search does not allocate once warm
  static std::vector<engine::SceneObject*> tagged;
  tagged.clear();
  world().findAllWithTag("Enemy", tagged);
  for (engine::SceneObject* o : tagged) {
    // An avatar counts when its owner is enabled and vulnerable. A boss element without an avatar
    // depends on its boss's vulnerability instead.
    if (HostileAvatar* avatar = o->getComponent<HostileAvatar>()) {
      Hostile* e = avatar->hostileOwner();
      if (e && e->hostileEnabled() && e->hostileVulnerable()) enemyTargets.emplace_back(&o->node());
    } else if (Hostile* e = o->getComponent<Hostile>();
               e && e->hostileType() == EnemyType::bossElement) {
      const Hostile* boss = e->elementBoss();
      if (boss && boss->hostileVulnerable()) enemyTargets.emplace_back(&o->node());
    }
  }
  // A target already held is kept; otherwise the list is sorted by distance and the nearest enemy
  // is taken.
  if (!target && !enemyTargets.empty()) {
    engine::log::info("enemyTargets.Count: {}", enemyTargets.size());
    engine::vec3 here = node().position();
    std::sort(enemyTargets.begin(), enemyTargets.end(), [here](const auto& a, const auto& b) {
      return glm::distance(a->position(), here) < glm::distance(b->position(), here);
    });
    target = enemyTargets.front();
    targetAcquired = true;
  }
}

void Bullet::AimTarget(float rotationSpeed) {
  engine::Node* t = target.get();
  if (!t || !t->object().activeInHierarchy()) {
    targetAcquired = false;
    // The reset has to come before the new search, because FindEnemies picks a target only when
    // none is held.
    target.reset();
    // an enemy shot has only the ship to aim at: searching would have it home on enemies
    if (harm == Harm::enemy) FindEnemies();
    return;
  }
  engine::vec3 to = t->position() - node().position();
  if (glm::dot(to, to) > 0) {
    engine::quat wanted = engine::lookRotation(to, engine::kUp);
    float f = std::min(1.f, engine::Time::deltaTime() * rotationSpeed);
    node().setRotation(engine::slerp(node().rotation(), wanted, f));
  }
  // Grows with each call, so a homing shot turns more sharply the longer it chases.
  maneuverability += maneuverabilityIncrement;
}

void Bullet::steerFrame() {
  if (targetAcquired) {
    AimTarget(maneuverability);
    if (!targetAcquired) refreshFlight();  // lost its target: straight on from here
  }
  if (speed.empty()) return;
  int i = std::clamp(speedSelected, 0, static_cast<int>(speed.size()) - 1);
  float step = speed[i] * engine::Time::deltaTime();
  if (acceleration > 0) {
    // The multiplier rises every frame: from 0.2 with an acceleration of 0.2, the first step is
    // scaled by 0.4 and the next by 0.6.
    currentAcceleration += acceleration;
    step *= currentAcceleration;
  }
  node().setPosition(node().position() + node().forward() * step);
}

void Bullet::OnContact(engine::SceneObject& other) {
  Weapon::OnContact(other);
  // Shots pass through one another: touching an object that belongs to another bullet does not
  // remove this one.
  if (!other.getComponentInParent<Bullet>()) DestroyMe(true);
}

void Bullet::DestroyMe(bool showFX) {
  if (showFX && sparkFX) {
    StageHub* stage = play::Stage::of(world()).hub();
    engine::Node* pool = stage ? stage->hubSparks() : nullptr;
    // Reuses the pool's first child if it carries a Spark; without a stage, a pool or a waiting
    // spark, a new one is cloned.
    Spark* spark =
        pool && pool->childCount() > 0 ? pool->child(0)->object().getComponent<Spark>() : nullptr;
    if (spark)
      spark->RecycleMe(node().position());
    else
      world().clone(*sparkFX, node().position(), engine::quat(1, 0, 0, 0));
  }
  world().destroy(object());
}

// Nothing was hit, so the shot goes without a spark.
void Bullet::ExitFromScreen() { DestroyMe(false); }

}  // namespace shmup
