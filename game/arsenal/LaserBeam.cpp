// The laser beam: its on-off cycle, the length pass that finds where it stops and the harm
// pass that damages on a tick shared by all rays.
#include "game/arsenal/LaserBeam.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/arsenal/Bonus.h"
#include "game/play/Ship.h"
#include "game/play/Stage.h"

namespace shmup {

// Each playing frame refreshes the rays from their start points, advances the intermittent cycle
// and ends in LaserShot, which casts twice: at full length to find the shortest stop, then at that
// length to deal harm. All rays share one length, one lastHit time and one drawn line, taken from
// ray 0. readyTofire gates both the look and the casts. Start points, rays and hits are matched by
// index, so the three must keep equal sizes.
void LaserBeam::Ray::describe(engine::Describe<Ray>& d) {
  d.field("origin", &Ray::origin).field("direction", &Ray::direction);
}

void LaserBeam::Hit::describe(engine::Describe<Hit>& d) {
  d.field("hit", &Hit::hit)
      .field("distance", &Hit::distance)
      .field("point", &Hit::point)
      .field("node", &Hit::node)
      .field("volume", &Hit::volume);
}

void LaserBeam::describe(engine::Describe<LaserBeam>& d) {
  d.field("laserLength", &LaserBeam::laserLength)
      .field("raycastStartPoints", &LaserBeam::raycastStartPoints)
      .field("lineRenderer", &LaserBeam::lineRenderer)
      .field("rays", &LaserBeam::rays)
      .field("hits", &LaserBeam::hits)
      .field("sparksPosition", &LaserBeam::sparksPosition)
      .field("emissionBehavior", &LaserBeam::emissionBehavior)
      .field("pauseDuration", &LaserBeam::pauseDuration)
      .field("pauseCount", &LaserBeam::pauseCount)
      .field("warningFxDuration", &LaserBeam::warningFxDuration)
      .field("warningFxCount", &LaserBeam::warningFxCount)
      .field("warningFx", &LaserBeam::warningFx)
      .field("warningFxOn", &LaserBeam::warningFxOn)
      .field("emissionDuration", &LaserBeam::emissionDuration)
      .field("emissionCount", &LaserBeam::emissionCount)
      .field("frequence", &LaserBeam::frequence)
      .field("lastHit", &LaserBeam::lastHit)
      .call("VisualEffectON", &LaserBeam::VisualEffectON)
      .call("LaserShot", &LaserBeam::LaserShot);
}

std::string LaserBeam::contentError() const {
  if (raycastStartPoints.empty()) return "raycastStartPoints needs at least one start point";
  if (emissionBehavior == EmissionBehavior::intermittent && !warningFx)
    return "an intermittent laser needs a warningFx";
  return {};
}

void LaserBeam::onCreate() {
  rays.assign(raycastStartPoints.size(), Ray{});
  hits.assign(raycastStartPoints.size(), Hit{});
  lineRenderer = getComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = lineRenderer.get()) {
    line->setEnabled(false);
    // Positions 0 and 1 are written later, the start in onFrame and the end in LaserShot.
    if (line->positionCount() < 2) line->setPositionCount(2);
  }
}

void LaserBeam::onDisable() { VisualEffectON(false); }

void LaserBeam::onStart() {
  if (emissionBehavior == EmissionBehavior::alwaysOn) {
    readyTofire = true;
  } else {
    readyTofire = false;
    // An end time on the stage clock, not a counter: started at 12 with a pause of 3, it holds 15.
    pauseCount = static_cast<float>(engine::Time::stageTime()) + pauseDuration;
  }
}

void LaserBeam::VisualEffectON(bool showNow) {
  if (engine::Node* s = sparksPosition.get()) s->object().setActive(showNow);
  if (engine::LineRenderer* line = lineRenderer.get()) line->setEnabled(showNow);
}

void LaserBeam::onFrame() {
  if (!play::Stage::of(world()).playing() || raycastStartPoints.empty()) return;
  applyHold();
  // The start points are a public list that may change after creation; without this, the loops
  // below could index past rays or hits.
  if (rays.size() != raycastStartPoints.size()) {
    rays.assign(raycastStartPoints.size(), Ray{});
    hits.assign(raycastStartPoints.size(), Hit{});
  }
  // A start point that is gone leaves its ray at the last known value.
  for (size_t i = 0; i < raycastStartPoints.size(); ++i)
    if (engine::Node* p = raycastStartPoints[i].get()) rays[i] = {p->position(), p->forward()};
  if (engine::LineRenderer* line = lineRenderer.get()) line->setPosition(0, rays[0].origin);
  // Pause, warning and emission follow one another, each timed from the frame that ended the one
  // before. With durations 2, 1 and 3 from time 0, the warning starts just after 2, the beam just
  // after 3, and it goes off just after 6.
  if (emissionBehavior == EmissionBehavior::intermittent) {
    float t = static_cast<float>(engine::Time::stageTime());
    if (readyTofire) {
      if (t > emissionCount) {
        pauseCount = t + pauseDuration;
        readyTofire = false;
      }
    } else if (warningFxOn) {
      if (t > warningFxCount) {
        warningFxOn = false;
        if (warningFx) warningFx->setActive(false);
        emissionCount = t + emissionDuration;
        readyTofire = true;
      }
    } else if (t > pauseCount) {
      warningFxCount = t + warningFxDuration;
      warningFxOn = true;
      if (warningFx) warningFx->setActive(true);
    }
  }
  LaserShot();
}

// Overwrites hits[i], so the harm pass replaces what the length pass found. A miss clears every
// field, leaving no reference from an earlier frame.
LaserBeam::Hit& LaserBeam::cast(size_t i, float length) {
  std::optional<engine::RayHit> r = world().system<engine::PhysicsWorld>().raycast(
      rays[i].origin, rays[i].direction, length, kLayerMask);
  Hit& h = hits[i];
  h.hit = r && r->volume;
  h.distance = h.hit ? r->distance : 0;
  h.point = h.hit ? r->point : engine::vec3(0);
  h.node = h.hit ? r->node : engine::Ref<engine::Node>();
  h.volume = h.hit ? r->volume : engine::Ref<engine::Volume>();
  return h;
}

namespace {
/// The ship a volume tagged "PlayerShip" or "Player" belongs to: the Ship on its object or
/// the nearest of its parents.
Ship* shipOf(engine::SceneObject& hit) {
  if (!hit.compareTag("PlayerShip") && !hit.compareTag("Player")) return nullptr;
  return hit.getComponentInParent<Ship>();
}
}  // namespace

void LaserBeam::LaserShot() {
  // Comes before the early return so that a beam switched off is also hidden.
  VisualEffectON(readyTofire);
  if (!readyTofire || rays.empty()) return;
  float length = laserLength;
  for (size_t i = 0; i < rays.size(); ++i) {
    // Cast at laserLength, not at the shortened length, so the result does not depend on the order
    // of the rays.
    Hit& h = cast(i, laserLength);
    if (!h.hit) continue;
    engine::SceneObject& hit = h.volume->object();
    if (hit.compareTag("Bullet")) continue;
    if (hit.compareTag("Bonus")) {
      Bonus* bonus = hit.getComponent<Bonus>();
      // Other bonuses do not shorten the beam. One that wants to be shot is told so by each ray
      // that meets it, with no wait for the harm tick, and stops the beam.
      if (!bonus || bonus->triggerRequested != TriggerRequested::ShotMe) continue;
      bonus->LaserHitMe();
    }
    // The nearest stop wins for all rays: with a laserLength of 20 and hits at 12 and 7, length
    // ends at 7.
    length = std::min(length, h.distance);
  }
  for (size_t i = 0; i < rays.size(); ++i) {
    // The extra 0.01 lets the ray that set the length reach the same surface again. In the example
    // above, the ray that stopped at 12 now finds nothing within 7.01.
    Hit& h = cast(i, length + 0.01f);
    if (!h.hit) continue;
    engine::SceneObject& hit = h.volume->object();
    if (hit.compareTag("Bullet") || hit.compareTag("Bonus")) continue;
    if (harm == Harm::player) {
      // the ship has two volumes, the hull's and the larger avatar's in front of it: whichever
      // the ray meets first is the ship
      if (Ship* ship = shipOf(hit)) ship->HitMe();
    } else if (hit.compareTag("Enemy") && engine::Time::stageTime() > lastHit) {
      IdentificateEnemy(hit);
      // Holds the time until which no enemy is harmed again. After a hit at 4.0 with the default
      // 0.1, a second ray in the same pass does nothing, and the next harm comes after 4.1.
      lastHit = static_cast<float>(engine::Time::stageTime()) + frequence;
    }
  }
  engine::vec3 end = rays[0].origin + rays[0].direction * length;
  if (engine::Node* s = sparksPosition.get()) s->setPosition(end);
  if (engine::LineRenderer* line = lineRenderer.get()) line->setPosition(1, end);
}

}  // namespace shmup
