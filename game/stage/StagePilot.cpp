// The game's pilot: finds the stage through the world's stage service, weighs the threats
// around the ship a moment ahead, and plays through the axes, the fire buttons and the pointer.
#include "game/stage/StagePilot.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/AutopilotInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchStick.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/ForceField.h"
#include "game/arsenal/LaserBeam.h"
#include "game/play/Stage.h"
#include "game/play/StagePiece.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace shmup {

using engine::vec2;
using engine::vec3;

namespace {

// a beam is weighed as a row of short pieces, so that one across the view at a slant is
// not taken for the box around it
constexpr float kBeamPiece = 1.5f, kBeamHalfWidth = 0.15f;
// the finger the pilot steers an on-screen stick with, clear of a player's first fingers
constexpr int kFinger = 7;

/// How much a button's caption says it plays on: 2 for a restart (PLAY AGAIN, TRY AGAIN,
/// RETRY, RESTART), 1 for a start (START, PLAY), 0 for anything else (a way out to the menus).
int playsOn(const engine::ui::Button& b) {
  std::vector<engine::ui::Text*> texts;
  b.object().getComponentsInChildren(texts);
  int rank = 0;
  for (const engine::ui::Text* t : texts) {
    std::string caption = t->getText();
    for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* word : {"AGAIN", "RETRY", "RESTART"})
      if (caption.find(word) != std::string::npos) rank = std::max(rank, 2);
    for (const char* word : {"START", "PLAY"})
      if (caption.find(word) != std::string::npos) rank = std::max(rank, 1);
  }
  return rank;
}

/// The button a player would press to play on: the first of the highest rank, depth first.
void buttonToPress(engine::Node& n, engine::ui::Button*& best, int& bestRank) {
  if (!n.object().activeInHierarchy()) return;
  if (auto* b = n.object().getComponent<engine::ui::Button>();
      b && b->interactable() && b->isRunning()) {
    const int rank = playsOn(*b);
    if (!best || rank > bestRank) best = b, bestRank = rank;
  }
  for (engine::Node* child : n.children()) buttonToPress(*child, best, bestRank);
}

int maskOf(const engine::physics::LayerMatrix& m, std::string_view name, int fallback) {
  return 1 << m.find(name).value_or(fallback);
}

bool byHandle(const engine::Handle& a, const engine::Handle& b) {
  return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

// Directions to try: eight around at full speed, eight more between them, the same at a
// creep for fine placing, and staying put.
struct Moves {
  std::array<vec2, 33> all{};
  Moves() {
    all[0] = vec2(0);
    for (int i = 0; i < 16; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 8.f;
      all[1 + i] = vec2(std::cos(a), std::sin(a));
      all[17 + i] = all[1 + i] * 0.3f;
    }
  }
};
const Moves kMoves;

// What a ship that follows the pointer can do: each axis full one way, the other, or still
// (a diagonal is faster than straight on).
const std::array<vec2, 9> kPointerMoves = {vec2(0, 0),  vec2(1, 0),  vec2(-1, 0),
                                           vec2(0, 1),  vec2(0, -1), vec2(1, 1),
                                           vec2(1, -1), vec2(-1, 1), vec2(-1, -1)};

}  // namespace

bool StagePilot::findStage(engine::World& world) {
  if (stage_.manager && stage_.controller) return true;
  // a scene without a stage (a menu) is looked at again twice a second, not every frame
  const int64_t frame = world.clock().frameCount();
  if (frame - lastSearch_ < 30) return false;
  lastSearch_ = frame;
  SceneManager* manager = SceneManager::in(world);
  PlayerController* controller = nullptr;
  if (manager)
    world.forEachObject([&](engine::SceneObject& o) {
      if (!controller && o.activeInHierarchy()) controller = o.getComponent<PlayerController>();
    });
  if (!manager || !controller) return false;
  stage_ = Found{};
  stage_.manager = manager;
  stage_.controller = controller;
  stage_.start = manager->startScreen;
  stage_.win = manager->winScreen;
  stage_.gameOver = manager->gameOverScreen;
  stage_.arsenal = controller->object().getComponent<Arsenal>();
  // shots that touch the ship's hull hit it: the widest of its volumes is what must stay clear;
  // a force field stops shots instead, the ship's own blades cut them, and a volume on a layer
  // shots pass through is no target
  hitRadius_ = shipRadius;
  const vec3 centre = controller->node().position();
  const auto& layers = world.system<engine::PhysicsWorld>().layerMatrix();
  const int shotLayer = layers.find("EnemyShot").value_or(12);
  std::vector<engine::Volume*> volumes;
  controller->object().getComponentsInChildren(volumes, true);
  for (engine::Volume* v : volumes) {
    if (!layers.meets(v->layer(), shotLayer) || v->object().getComponent<ForceField>() ||
        v->object().getComponent<Weapon>())
      continue;
    const engine::physics::Aabb box = v->worldShape().bounds();
    const vec3 far = glm::max(glm::abs(box.max - centre), glm::abs(box.min - centre));
    hitRadius_ = std::max(hitRadius_, std::max(far.x, far.z));
  }
  if (engine::SceneObject* pad = controller->touchPad.get())
    stage_.stick = pad->getComponentInChildren<engine::ui::TouchStick>(true);
  stage_.root = controller->scrollingParent;
  seenBefore_.clear();
  statusSeen_ = false;
  lastLaserSearch_ = -1000;
  return true;
}

void StagePilot::findLasers(engine::World& world) {
  // beams are cast, not flown: no volume shows them, so their emitters are looked for, now and
  // then, for waves that bring new ones
  const int64_t frame = world.clock().frameCount();
  if (frame - lastLaserSearch_ < 60) return;
  lastLaserSearch_ = frame;
  lasers_.clear();
  world.forEachObject([&](engine::SceneObject& o) {
    for (engine::Component* c : o.components())
      if (auto* laser = dynamic_cast<LaserBeam*>(c);
          laser && !c->isDestroyed() && laser->harm == Harm::player)
        lasers_.emplace_back(laser);
  });
}

void StagePilot::senseLasers(vec2 at, vec3 rootAt) {
  for (const engine::Ref<LaserBeam>& ref : lasers_) {
    LaserBeam* laser = ref.get();
    if (!laser || !laser->isRunning() || !laser->object().activeInHierarchy()) continue;
    // on, or warning that it soon will be: either way no place to be
    if (!laser->readyTofire && !laser->warningFxOn) continue;
    const float length = laser->laserLength;
    const engine::Node& n = laser->node();
    const vec3 from3 = n.position() - rootAt, way3 = n.forward();
    const vec2 from(from3.x, from3.z);
    vec2 way(way3.x, way3.z);
    const float flat = glm::length(way);
    if (length <= 0 || flat < 1e-3f) continue;  // straight down at the sea: never across the ship
    way /= flat;
    const float reach = length * flat;
    // only the pieces that could come near the ship within the look ahead
    const float near = speed_ * lookAhead + hitRadius_ + safeGap + kBeamPiece + 1;
    for (float s = 0; s < reach; s += kBeamPiece) {
      const vec2 a = from + way * s, b = from + way * std::min(reach, s + kBeamPiece);
      const vec2 mid = (a + b) * 0.5f - at;
      if (glm::dot(mid, mid) > near * near) continue;
      Threat t;
      t.min = glm::min(a, b) - vec2(kBeamHalfWidth);
      t.max = glm::max(a, b) + vec2(kBeamHalfWidth);
      t.velocity = vec2(0);
      threats_.push_back(t);
    }
  }
}

void StagePilot::poll(engine::Input& input, int64_t, double now) {
  engine::World& world = input.world();
  if (!findStage(world)) {
    letGo(input);
    return;
  }
  // a pause is the player's: the pilot leaves its screen alone
  const SceneStatus status = play::Stage::of(world).status();
  if (!statusSeen_ || status != lastStatus_) {
    screenSince_ = now;
    lastStatus_ = status;
    statusSeen_ = true;
  }
  if (status == SceneStatus::Playing && stage_.controller->isRunning()) {
    if (pointerDown_) {
      input.apply(engine::InputEvent::pointerButton(0, false));
      pointerDown_ = false;
    }
    fly(input, now);
    return;
  }
  letGo(input);
  pressScreens(input, status, now);
}

void StagePilot::letGo(engine::Input& input) {
  if (flying_) {
    input.apply(engine::InputEvent::axisValue(engine::InputAxis::Horizontal, 0));
    input.apply(engine::InputEvent::axisValue(engine::InputAxis::Vertical, 0));
    flying_ = false;
  }
  if (fingerDown_) {
    input.apply(
        engine::InputEvent::touch(kFinger, engine::TouchPhase::Ended, finger_.x, finger_.y));
    fingerDown_ = false;
  }
  if (fireHeld_)
    input.apply(engine::InputEvent::virtualButton(engine::VirtualButton::Fire1, false));
  if (secondaryHeld_)
    input.apply(engine::InputEvent::virtualButton(engine::VirtualButton::Fire2, false));
  fireHeld_ = secondaryHeld_ = false;
  steer_ = vec2(0);
}

void StagePilot::pressScreens(engine::Input& input, SceneStatus status, double now) {
  engine::SceneObject* screen = nullptr;
  float delay = menuDelay;
  if (status == SceneStatus::WaitingStart) {
    screen = stage_.start.get();
  } else if (status == SceneStatus::sceneEnd) {
    delay = endDelay;
    engine::SceneObject* win = stage_.win.get();
    screen = win && win->activeInHierarchy() ? win : stage_.gameOver.get();
  }
  if (pointerDown_) {
    // the press of the frame before ends over the same spot: a click
    input.apply(engine::InputEvent::pointerButton(0, false));
    pointerDown_ = false;
    screenSince_ = now;  // pressed in vain (an ad over it, a button that moved): again later
    return;
  }
  if (!screen || !screen->activeInHierarchy() || now - screenSince_ < delay) return;
  press(input, *screen, now);
}

void StagePilot::press(engine::Input& input, engine::SceneObject& screen, double) {
  engine::ui::Button* button = nullptr;
  int rank = -1;
  buttonToPress(screen.node(), button, rank);
  if (!button) return;
  auto* rect = button->object().getComponent<engine::ui::RectNode>();
  if (!rect) return;
  const vec2 at = rect->screenRect().center();
  input.apply(engine::InputEvent::pointer(at.x, at.y));
  input.apply(engine::InputEvent::pointerButton(0, true));
  pointerDown_ = true;
  engine::log::info("autopilot: presses {}", button->object().path());
}

void StagePilot::sense(engine::World& world, vec3 ship, vec3 rootAt, float dt) {
  auto& physics = world.system<engine::PhysicsWorld>();
  found_.clear();
  physics.overlapSphere(ship, senseRadius, hostileMask_, found_);
  seen_.clear();
  threats_.clear();
  for (engine::Volume* v : found_) {
    const engine::physics::Aabb box = v->worldShape().bounds();
    const vec3 lo = box.min - rootAt, hi = box.max - rootAt;
    const vec3 centre = (lo + hi) * 0.5f;
    Threat t;
    t.min = vec2(lo.x, lo.z);
    t.max = vec2(hi.x, hi.z);
    t.velocity = vec2(0);
    const engine::Handle h = v->handle();
    auto it = std::lower_bound(
        seenBefore_.begin(), seenBefore_.end(), h,
        [](const Seen& s, const engine::Handle& k) { return byHandle(s.volume, k); });
    if (dt > 0 && it != seenBefore_.end() && it->volume == h) {
      const vec3 moved = (centre - it->centre) / dt;
      // a jump (a shot recycled to a new muzzle) is not a flight
      if (glm::length(moved) < 60) t.velocity = vec2(moved.x, moved.z);
    }
    seen_.push_back({h, centre});
    // one that cannot come near the ship within the look ahead, however both move, is left out
    const vec2 half = (t.max - t.min) * 0.5f;
    const vec2 apart = (t.min + t.max) * 0.5f - vec2(ship.x - rootAt.x, ship.z - rootAt.z);
    const float closing = (glm::length(t.velocity) + speed_) * lookAhead;
    const float near = closing + hitRadius_ + glm::length(half) + safeGap + 1;
    if (glm::dot(apart, apart) > near * near) continue;
    threats_.push_back(t);
  }
  senseLasers(vec2(ship.x - rootAt.x, ship.z - rootAt.z), rootAt);
  std::sort(seen_.begin(), seen_.end(),
            [](const Seen& a, const Seen& b) { return byHandle(a.volume, b.volume); });
  std::swap(seen_, seenBefore_);
  // in a storm of shots the nearest decide: the frame's cost stays bounded
  if (threats_.size() > static_cast<size_t>(maxThreats)) {
    const vec2 at(ship.x - rootAt.x, ship.z - rootAt.z);
    auto nearer = [at](const Threat& a, const Threat& b) {
      const vec2 da = (a.min + a.max) * 0.5f - at, db = (b.min + b.max) * 0.5f - at;
      return glm::dot(da, da) < glm::dot(db, db);
    };
    std::nth_element(threats_.begin(), threats_.begin() + maxThreats, threats_.end(), nearer);
    threats_.resize(static_cast<size_t>(maxThreats));
  }
}

float StagePilot::danger(vec2 from, vec2 move, float reach) const {
  constexpr int kSteps = 8;
  const float len = glm::length(move);
  const vec2 dir = len > 0 ? move / len : vec2(0);
  auto shipAt = [&](float t) { return from + dir * std::min(len * t * speed_, reach); };
  float cost = 0;
  vec2 before = from;
  for (int k = 1; k <= kSteps; ++k) {
    const float t0 = lookAhead * static_cast<float>(k - 1) / kSteps;
    const float t1 = lookAhead * static_cast<float>(k) / kSteps;
    const vec2 s = shipAt(t1);
    // what comes soon matters most: there is time to mend what comes later
    const float weight = 1.6f - static_cast<float>(k) / kSteps;
    for (const Threat& th : threats_) {
      const vec2 half = (th.max - th.min) * 0.5f;
      float gap;
      if (std::max(half.x, half.y) < 2 * std::min(half.x, half.y) + 0.1f) {
        // round enough: the nearest the two come over the whole step, so that a fast shot
        // cannot slip between two looks
        const vec2 c = (th.min + th.max) * 0.5f;
        const vec2 r0 = before - (c + th.velocity * t0), r1 = s - (c + th.velocity * t1);
        const vec2 d = r1 - r0;
        const float dd = glm::dot(d, d);
        const float u = dd > 0 ? std::clamp(-glm::dot(r0, d) / dd, 0.f, 1.f) : 0.f;
        const vec2 closest = r0 + d * u;
        const float reachOf = hitRadius_ + std::max(half.x, half.y);
        const float far = reachOf + safeGap + 1;
        if (glm::dot(closest, closest) >= far * far) continue;  // most pairs: no root taken
        gap = glm::length(closest) - reachOf;
      } else {
        // a beam or a wall of fire: its footprint where it will be
        const vec2 lo = th.min + th.velocity * t1, hi = th.max + th.velocity * t1;
        const vec2 out = glm::max(glm::max(lo - s, s - hi), vec2(0));
        const float far = hitRadius_ + safeGap + 1;
        if (glm::dot(out, out) >= far * far) continue;
        gap = glm::length(out) - hitRadius_;
      }
      // a touch costs far more than any detour; a near miss a little, graded, so that the
      // ship can still slip through the gaps of a stream when it must cross one
      // (the physics steps a little after what is seen here: a hair's breadth counts as a touch)
      if (gap < touchMargin)
        cost += weight * (100 + (touchMargin - gap) * 50);
      else if (gap < safeGap)
        cost += weight * (safeGap - gap) / safeGap;
      else if (gap < safeGap + 1)
        cost += weight * (safeGap + 1 - gap) * 0.1f;
    }
    before = s;
  }
  return cost;
}

bool StagePilot::bossTriggerInView(vec2 boxMin, vec2 boxMax, vec3 rootAt, vec2 at,
                                   vec2& out) const {
  SceneManager* manager = stage_.manager.get();
  engine::Behaviour* trigger = manager ? manager->stageBossTrigger.get() : nullptr;
  engine::SceneObject* o = trigger ? &trigger->object() : nullptr;
  if (!o || !o->activeInHierarchy()) return false;
  for (engine::Component* c : o->components())
    if (auto* piece = dynamic_cast<const StagePiece*>(c); piece && !c->isDestroyed())
      if (piece->pieceSpent()) return false;
  // the point of its volume nearest the ship, or its place when it has none
  vec2 lo(o->node().position().x - rootAt.x, o->node().position().z - rootAt.z), hi = lo;
  if (auto* v = o->getComponent<engine::Volume>()) {
    const engine::physics::Aabb box = v->worldShape().bounds();
    lo = vec2(box.min.x - rootAt.x, box.min.z - rootAt.z);
    hi = vec2(box.max.x - rootAt.x, box.max.z - rootAt.z);
  }
  if (hi.x < boxMin.x || lo.x > boxMax.x || hi.y < boxMin.y || lo.y > boxMax.y) return false;
  out = glm::clamp(glm::clamp(at, lo, hi), boxMin, boxMax);
  return true;
}

void StagePilot::fly(engine::Input& input, double now) {
  engine::World& world = input.world();
  auto& physics = world.system<engine::PhysicsWorld>();
  if (!masksRead_) {
    const auto& m = physics.layerMatrix();
    enemyMask_ = maskOf(m, "Enemy", 11);
    hostileMask_ = enemyMask_ | maskOf(m, "EnemyShot", 12);
    bonusMask_ = maskOf(m, "Bonus", 13);
    boundsMask_ = maskOf(m, "Bounds", 10);
    masksRead_ = true;
  }
  PlayerController& controller = *stage_.controller;
  engine::Node& shipNode = controller.node();
  const vec3 ship = shipNode.position();
  const vec3 rootAt = stage_.root ? stage_.root->position() : vec3(0);
  const vec2 at(ship.x - rootAt.x, ship.z - rootAt.z);
  speed_ = std::max(0.1f, controller.speed);

  const double gameTime = world.clock().time();
  const float dt = lastSenseTime_ < 0 ? 0.f : static_cast<float>(gameTime - lastSenseTime_);
  lastSenseTime_ = gameTime;
  findLasers(world);
  sense(world, ship, rootAt, dt);

  // the room to move in: how far the walls are along each axis
  float room[4];  // +x, -x, +z, -z
  const vec3 axes[4] = {vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 0, -1)};
  for (int i = 0; i < 4; ++i) {
    auto hit = physics.raycast(ship, axes[i], seekRadius, boundsMask_, false);
    room[i] = hit ? std::max(0.f, hit->distance - hitRadius_ - 0.1f) : seekRadius;
  }
  const vec2 boxMin(at.x - room[1], at.y - room[3]), boxMax(at.x + room[0], at.y + room[2]);

  // what to go for: a bonus within reach, else the enemy nearest the line of fire
  found_.clear();
  physics.overlapSphere(ship, seekRadius, enemyMask_ | bonusMask_, found_);
  bool haveEnemy = false, haveBonus = false;
  vec2 enemy(0), bonus(0);
  engine::Handle enemyHandle;
  // an enemy shot at for long without going down may not be hurt yet (a boss before its
  // fight): leave it a while
  auto ignored = [&](const engine::Handle& h) {
    for (const Ignored& i : ignored_)
      if (i.volume == h && now < i.until) return true;
    return false;
  };
  float bestEnemy = std::numeric_limits<float>::max(), bestBonus = bestEnemy;
  for (engine::Volume* v : found_) {
    const vec3 c = (v->worldShape().bounds().min + v->worldShape().bounds().max) * 0.5f - rootAt;
    const vec2 p(c.x, c.z);
    // only what is on screen: the walls frame the view
    if (p.x < boxMin.x - 1 || p.x > boxMax.x + 1 || p.y > boxMax.y + 3 || p.y < boxMin.y - 1)
      continue;
    if ((1 << v->layer()) & bonusMask_) {
      const float d = glm::length(p - at);
      if (d < bestBonus) bestBonus = d, bonus = p, haveBonus = true;
    } else if (p.y > at.y + 1.5f && !ignored(v->handle())) {
      const float d = std::abs(p.x - at.x) + 0.15f * (p.y - at.y);
      if (d < bestEnemy) bestEnemy = d, enemy = p, haveEnemy = true, enemyHandle = v->handle();
    }
  }
  if (!haveEnemy || !(enemyHandle == target_)) {
    target_ = enemyHandle;
    targetSince_ = now;
  } else if (now - targetSince_ > giveUpAfter) {
    std::erase_if(ignored_, [&](const Ignored& i) { return now >= i.until; });
    if (ignored_.size() < 64) ignored_.push_back({target_, now + 3 * giveUpAfter});
    target_ = {};
  }
  // with nothing to shoot it patrols the lower part of the view, which also keeps it moving
  // across any stream aimed at where it is
  const vec2 mid = (boxMin + boxMax) * 0.5f, half = (boxMax - boxMin) * 0.5f;
  vec2 goal(mid.x + 0.7f * half.x * static_cast<float>(std::sin(now * 0.45)),
            boxMin.y + 2.5f + half.y * 0.6f * static_cast<float>(1 - std::cos(now * 0.3)));
  if (haveEnemy) goal = vec2(enemy.x, std::max(boxMin.y + 1.f, enemy.y - homeDepth));
  // the boss fight opens when the ship flies into its trigger: go there once it is in view
  if (vec2 trigger; bossTriggerInView(boxMin, boxMax, rootAt, at, trigger)) goal = trigger;
  if (haveBonus && danger_ < 5) goal = bonus;
  goal = glm::clamp(goal, boxMin, glm::max(boxMin, boxMax));

  // the safest move, and among safe ones the one that ends nearest the goal
  float best = std::numeric_limits<float>::max();
  vec2 choice(0);
  float choiceDanger = 0;
  const float full = speed_ * lookAhead;
  const InputType mode = controller.inputType;
  const vec2* moves = kMoves.all.data();
  size_t moveCount = kMoves.all.size();
  const bool pointerSteered = mode == InputType::MouseAndFollowTheTouch;
  if (pointerSteered) moves = kPointerMoves.data(), moveCount = kPointerMoves.size();
  for (size_t mi = 0; mi < moveCount; ++mi) {
    const vec2 m = moves[mi];
    const float len = glm::length(m);
    float reach = full * len;
    if (len > 0) {
      // how far this way before a wall stops the ship
      const vec2 d = m / len;
      if (d.x > 1e-3f) reach = std::min(reach, room[0] / d.x);
      if (d.x < -1e-3f) reach = std::min(reach, room[1] / -d.x);
      if (d.y > 1e-3f) reach = std::min(reach, room[2] / d.y);
      if (d.y < -1e-3f) reach = std::min(reach, room[3] / -d.y);
    }
    const float risk = danger(at, m, reach);
    vec2 end = at + (len > 0 ? m / len : vec2(0)) * reach;
    if (pointerSteered && len > 0) {
      // a ship that follows the pointer has no creep: it goes at full speed and stops where
      // told, so what counts is the nearest it passes to the goal
      const vec2 d = m / len;
      end = at + d * std::clamp(glm::dot(goal - at, d), 0.f, reach);
    }
    // the goal pulls, its depth most: a ship drawn up the screen by fleeing has less time to
    // see shots coming
    const vec2 off = (end - goal) / std::max(1.f, full);
    float cost = risk + 3 * std::abs(off.x) + 6 * std::abs(off.y);
    // walls and corners leave no way out: keep off them
    const vec2 edge = glm::min(end - boxMin, boxMax - end);
    cost += 8 * (std::max(0.f, 2.5f - edge.x) + std::max(0.f, 2.5f - edge.y));
    cost += 0.05f * glm::length(m - steer_);  // steadiness: no dithering between equals
    if (cost < best) best = cost, choice = m, choiceDanger = risk;
  }
  danger_ = choiceDanger;
  steer_ = choice;

  // axes are the ship's own right and forward; the ship may be turned on its stage
  const vec3 right = shipNode.right(), forward = shipNode.forward();
  const vec3 want(choice.x, 0, choice.y);
  input.apply(engine::InputEvent::axisValue(engine::InputAxis::Horizontal, glm::dot(want, right)));
  input.apply(engine::InputEvent::axisValue(engine::InputAxis::Vertical, glm::dot(want, forward)));
  flying_ = true;
  if (mode == InputType::MouseAndFollowTheTouch) {
    // the ship heads for the pointer: it goes where the ship should be a moment later;
    if (engine::Camera* camera = engine::Camera::mainCamera()) {
      // in the input's own screen pixels, as the controller reads the pointer; outside its
      // dead zone it moves at full speed, so a creep is a stop
      const vec3 v = camera->worldToViewportPoint(ship + want * speed_ * 0.25f);
      input.apply(engine::InputEvent::pointer(v.x * static_cast<float>(input.screenWidth()),
                                              v.y * static_cast<float>(input.screenHeight())));
    }
  } else if (mode == InputType::VirtulaButtons) {
    // a finger on the on-screen stick, pushed the way to go
    if (engine::ui::TouchStick* stick = stage_.stick.get(); stick && stick->isRunning()) {
      if (auto* rect = stick->object().getComponent<engine::ui::RectNode>()) {
        const engine::ui::Rect r = rect->screenRect();
        const vec2 centre = r.center();
        const vec2 screenWay(glm::dot(want, right), glm::dot(want, forward));
        if (fingerDown_ && now - fingerSince_ > 0.3 && glm::length(screenWay) > 0.1f &&
            glm::length(stick->direction()) < 0.05f) {
          // the press went to something over the stick (an ad): lift the finger, place it again
          input.apply(
              engine::InputEvent::touch(kFinger, engine::TouchPhase::Ended, finger_.x, finger_.y));
          fingerDown_ = false;
        } else if (!fingerDown_) {
          finger_ = centre;
          input.apply(
              engine::InputEvent::touch(kFinger, engine::TouchPhase::Began, centre.x, centre.y));
          fingerDown_ = true;
          fingerSince_ = now;
        } else {
          finger_ = centre + screenWay * (0.45f * std::min(r.width(), r.height()));
          input.apply(
              engine::InputEvent::touch(kFinger, engine::TouchPhase::Moved, finger_.x, finger_.y));
        }
      }
    }
  }

  // main fire held; in charge-shot mode let go now and then, which fires the charge
  bool fire = true;
  if (Arsenal* arsenal = stage_.arsenal.get();
      arsenal && arsenal->fireButtonDown == FireButtonDown::chargeShot)
    fire = std::fmod(now, 1.6) < 1.5;
  // the secondary weapon when there is something to use it on
  const bool secondary = haveEnemy && now - lastSecondary_ >= secondaryEvery;
  if (secondary) lastSecondary_ = now;
  const bool holdSecondary = now - lastSecondary_ < secondaryHold && lastSecondary_ > 0;
  if (holdSecondary != secondaryHeld_) {
    input.apply(engine::InputEvent::virtualButton(engine::VirtualButton::Fire2, holdSecondary));
    secondaryHeld_ = holdSecondary;
  }
  fire = fire && !holdSecondary;
  if (fire != fireHeld_) {
    input.apply(engine::InputEvent::virtualButton(engine::VirtualButton::Fire1, fire));
    fireHeld_ = fire;
  }
}

void registerStagePilot() {
  engine::setPilotFactory([] { return std::make_unique<StagePilot>(); });
}

}  // namespace shmup
