// The collision world's service: bodies, volume placement, push-out and contact delivery.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Volume.h"
#include "engine/scene/ContentPaths.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine {

using physics::CollisionSpace;
using physics::kNoProxy;
using physics::ProxyId;

namespace {

// Index goes in the high 32 bits and generation in the low 32, so index 5, generation 3 becomes
// 0x0000000500000003. The handle's world is not stored.
uint64_t packHandle(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
// volumes of one collision world belong to the current world
Handle unpackHandle(uint64_t u) {
  // Casting to uint32_t keeps just the low half, the generation; the shift brings the index down.
  // The world comes from the current tables, or is 0 when there are none.
  return Handle{uint32_t(u >> 32), uint32_t(u), detail::g_tables ? detail::g_tables->world : 0};
}

}  // namespace

// Types are registered first, then the matrix is loaded, then both spaces receive it.
PhysicsWorld::PhysicsWorld() {
  registerPhysicsTypes();
  std::string path = content::root() + "/physics.json";
  try {
    // When load throws, this assignment never happens and matrix_ keeps its default, which the two
    // calls below still hand to the spaces.
    matrix_ = physics::LayerMatrix::load(path);
  } catch (const std::exception& e) {
    // the game still runs with every layer meeting every other; validation reports it too
    log::error("{}", e.what());
  }
  space_.setLayerMatrix(matrix_);
  space2D_.setLayerMatrix(matrix_);
}

PhysicsWorld::~PhysicsWorld() = default;

// Unlike the constructor, this lets the exception out. Since load runs first, a bad file leaves
// the present matrix and both spaces as they were.
void PhysicsWorld::loadLayerMatrix(const std::string& path) {
  setLayerMatrix(physics::LayerMatrix::load(path));
}

// Keeps three copies in step: the spaces filter pairs with theirs, while matrix_ also supplies
// gravity to integrate. Gravity is replaced along with the masks, including a value given to
// setGravity earlier.
void PhysicsWorld::setLayerMatrix(const physics::LayerMatrix& m) {
  matrix_ = m;
  space_.setLayerMatrix(m);
  space2D_.setLayerMatrix(m);
}

void PhysicsWorld::onPhase(Phase phase) {
  if (phase == Phase::PhysicsStep) step(world().clock().fixedDeltaTime());
}

// Looks up the carrying body again and returns the owner id for the collision space. The lineage
// is stored at the same time, so gather can tell by one comparison that the node has since been
// re-parented. Adding 1 keeps object index 0 from giving owner 0.
uint32_t PhysicsWorld::resolveBody(Volume& v) {
  v.lineage_ = v.node().lineage();
  Component* carrier = nullptr;
  if (v.planar()) {
    Body2D* b = v.object().getComponentInParent<Body2D>();
    v.body2D_ = b;
    carrier = b;
  } else {
    Body* b = v.object().getComponentInParent<Body>();
    v.body_ = b;
    carrier = b;
  }
  // volumes of one body, or of one object without a body, never meet each other
  return (carrier ? carrier->object() : v.object()).handle().index + 1;
}

void PhysicsWorld::add(Volume& v) {
  // A valid proxy marks a volume that is already tracked; adding it again would leave a second
  // proxy and a second record.
  if (v.proxy_ != kNoProxy) return;
  CollisionSpace::ProxyDesc d;
  // Must come before the body lookups below, because it fills the references to the carrying body.
  d.owner = resolveBody(v);
  d.shape = v.worldShape();
  d.layer = v.layer();
  d.trigger = v.trigger;
  if (v.planar()) {
    Body2D* b = v.body2D();
    d.dynamic = b && !b->isKinematic;
  } else {
    Body* b = v.body();
    d.dynamic = b && !b->isKinematic;
  }
  d.user = packHandle(v.handle());
  bool planar = v.planar();
  v.proxy_ = (planar ? space2D_ : space_).add(d);
  auto& list = planar ? volumes2D_ : volumes_;
  // The slot is the index the record is about to take, so that remove can find it without a
  // search.
  v.slot_ = static_cast<uint32_t>(list.size());
  list.push_back({&v, v.proxy_, d.layer, d.trigger, d.dynamic});
}

// Takes constant time by moving the last record into the freed slot. With records 0, 1 and 2,
// removing slot 0 puts record 2 there and sets its volume's slot to 0. List order is therefore not
// kept.
void PhysicsWorld::remove(Volume& v) {
  if (v.proxy_ == kNoProxy) return;
  bool planar = v.planar();
  (planar ? space2D_ : space_).remove(v.proxy_);
  auto& list = planar ? volumes2D_ : volumes_;
  uint32_t slot = v.slot_;
  // The slot is trusted only if the record there still points back to this volume.
  if (slot < list.size() && list[slot].volume == &v) {
    list[slot] = list.back();
    list[slot].volume->slot_ = slot;
    list.pop_back();
  }
  // Clearing the proxy makes a second remove do nothing and lets add take the volume again.
  v.proxy_ = kNoProxy;
}

// The list holds plain pointers, so a body has to be removed before it is destroyed. Raising
// bodiesChanged_ makes the next step look up the carrier of each volume anew, since a new body may
// be nearer than the old one.
template <class V>
void PhysicsWorld::addBody(std::vector<BodyOf<V>*>& list, BodyOf<V>& b) {
  if (b.listed_) return;
  b.slot_ = static_cast<uint32_t>(list.size());
  b.listed_ = true;
  list.push_back(&b);
  bodiesChanged_ = true;
}

// Fills the gap with the last body and corrects that body's slot. When b is itself the last, it is
// written over itself and then popped.
template <class V>
void PhysicsWorld::removeBody(std::vector<BodyOf<V>*>& list, BodyOf<V>& b) {
  if (!b.listed_) return;
  list[b.slot_] = list.back();
  list[b.slot_]->slot_ = b.slot_;
  list.pop_back();
  b.listed_ = false;
  bodiesChanged_ = true;
}

void PhysicsWorld::add(BodyOf<vec3>& b) { addBody(bodies_, b); }
void PhysicsWorld::remove(BodyOf<vec3>& b) { removeBody(bodies_, b); }
void PhysicsWorld::add(BodyOf<vec2>& b) { addBody(bodies2D_, b); }
void PhysicsWorld::remove(BodyOf<vec2>& b) { removeBody(bodies2D_, b); }

namespace {

// where a body's own vectors sit in the world: the plane's are its x and y
vec3 inSpace(vec3 v) { return v; }
// The plane lies at z = 0, so a 2D move leaves the node's z alone.
vec3 inSpace(vec2 v) { return vec3(v, 0); }

// The vector's direction is the axis and its length the speed in radians a second. Zero speed is
// skipped because dividing by w would give no axis. Normalising after each turn keeps rounding
// errors from building up.
void turn(Node& n, vec3 angularVelocity, float dt) {
  float w = glm::length(angularVelocity);
  if (w > 0 && std::isfinite(w))
    n.setRotation(glm::normalize(glm::angleAxis(w * dt, angularVelocity / w) * n.rotation()));
}

void turn(Node& n, float degreesPerSecond, float dt) {
  if (degreesPerSecond != 0 && std::isfinite(degreesPerSecond))
    n.setRotation(glm::angleAxis(glm::radians(degreesPerSecond * dt), vec3(0, 0, 1)) *
                  n.rotation());
}

}  // namespace

// Velocity is updated before position, so the new speed already counts in this step's move. A
// kinematic body skips gravity, forces and drag but still moves and turns by its own velocities.
template <class V>
void PhysicsWorld::integrate(BodyOf<V>& b, V g, float dt) {
  if (!b.isKinematic) {
    // A mass of zero or less makes forces have no effect, while gravity, which is an acceleration,
    // still works.
    float inv = b.mass > 0 ? 1.f / b.mass : 0.f;
    b.velocity += ((b.useGravity ? g : V(0)) + b.force_ * inv) * dt;
    // Dividing by 1 + drag * dt can slow the body but never reverse it, however large the drag.
    // With drag 2 and dt 0.02 the factor is 1 / 1.04, about 0.96.
    if (b.drag > 0) b.velocity *= 1.f / (1.f + b.drag * dt);
    if (b.angularDrag > 0) b.angularVelocity *= 1.f / (1.f + b.angularDrag * dt);
  }
  // Forces last for one step; kinematic bodies drop theirs too, so none are saved up for later.
  b.force_ = V(0);
  Node& n = b.node();
  if (b.velocity != V(0)) n.setPosition(n.position() + inSpace(b.velocity * dt));
  if (!b.freezeRotation) turn(n, b.angularVelocity, dt);
}

void PhysicsWorld::integrate(float dt) {
  vec3 g = matrix_.gravity;
  for (BodyOf<vec3>* b : bodies_) integrate(*b, g, dt);
  vec2 g2(g.x, g.y);
  for (BodyOf<vec2>* b : bodies2D_) integrate(*b, g2, dt);
}

// Brings one space up to date with the scene: owner, layer, trigger and dynamic flags where they
// changed, and the shape of each volume. B selects which of the volume's two body references
// decides the dynamic flag.
template <class B>
void PhysicsWorld::gather(std::vector<Record>& list, CollisionSpace& space, bool stepping) {
  const size_t n = list.size();
  batchIds_.resize(n);
  batchShapes_.resize(n);
  batchSwept_.clear();
  // how far a trigger may have flown since the last step (frames move it, so at least this
  // frame's step); further, it was put in its place
  const Clock& clock = world().clock();
  const float since = std::max(static_cast<float>(clock.fixedTime() - stepTime_),
                               clock.unscaledDeltaTime() * clock.timeScale());
  // With the default 500 units a second and 0.02 s since the last step, a trigger may have flown
  // 10 units; a longer jump is not swept.
  const float reach = maxSweepSpeed * since;
  const float reach2 = reach * reach;
  for (size_t i = 0; i < n; ++i) {
    Record& r = list[i];
    // The owner check comes before the body is read below, because resolveBody also renews that
    // reference.
    Volume& v = *r.volume;
    // a volume moved under another parent may now ride on another body, or on none
    if (v.node().lineage() != v.lineage_) space.setOwner(r.proxy, resolveBody(v));
    batchIds_[i] = r.proxy;
    batchShapes_[i] = v.placedShape();
    int layer = v.layer();
    if (layer != r.layer) space.setLayer(r.proxy, r.layer = layer);
    if (v.trigger != r.trigger) space.setTrigger(r.proxy, r.trigger = v.trigger);
    const B* b = nullptr;
    if constexpr (std::is_same_v<B, Body>)
      b = v.body_.get();
    else
      b = v.body2D_.get();
    // A body that is switched off counts as no body, so its volumes stop being pushed.
    bool dynamic = b && b->isRunning() && !b->isKinematic;
    if (dynamic != r.dynamic) space.setDynamic(r.proxy, r.dynamic = dynamic);
    if (stepping) {
      const physics::Shape& s = batchShapes_[i];
      if (r.placed && r.trigger && s.kind == physics::ShapeKind::Sphere) {
        vec3 moved = s.center - r.at;
        float d2 = glm::dot(moved, moved);
        // A move no longer than the radius is left to the plain overlap test. Squared lengths
        // avoid a square root.
        if (d2 > s.radius * s.radius && d2 <= reach2) batchSwept_.push_back({r.proxy, r.at});
      }
      // Written only when stepping: a query between two steps must not shift the point from which
      // the next sweep starts. The sweep pushed above has already copied the old value.
      r.at = s.center;
      r.placed = true;
    }
  }
  space.setShapes(batchIds_.data(), batchShapes_.data(), n);
  for (const Sweep& s : batchSwept_) space.setSweep(s.proxy, s.from);
}

// stepTime_ is set after both passes, since each of them measures the time since the last step
// from it.
void PhysicsWorld::gather(bool stepping) {
  gather<Body>(volumes_, space_, stepping);
  gather<Body2D>(volumes2D_, space2D_, stepping);
  if (stepping) stepTime_ = world().clock().fixedTime();
}

// Gives nullptr for a dead proxy or a volume that no longer exists, so callers must check.
// Liveness is tested before the proxy's user value is read.
Volume* PhysicsWorld::volumeOf(const CollisionSpace& space, ProxyId id) const {
  if (!space.alive(id)) return nullptr;
  return Ref<Volume>::fromHandle(unpackHandle(space.user(id))).get();
}

// Works in two passes: first the pushes are merged into one correction per body, then each body is
// moved once. Bodies are kept by handle and looked up again before they are moved.
void PhysicsWorld::pushOut() {
  corrections_.clear();
  auto correct = [&](Volume* v, bool planar, vec3 normal, float depth) {
    Component* body = planar ? static_cast<Component*>(v->body2D()) : v->body();
    if (!body) return;
    Correction* c = nullptr;
    for (Correction& k : corrections_)
      if (k.body == body->handle() && k.planar == planar) c = &k;
    if (!c) {
      // The pointer is taken after push_back, which may move the whole vector.
      corrections_.push_back({body->handle(), planar, vec3(0)});
      c = &corrections_.back();
    }
    // two volumes of one body in one wall, or a wall met twice, need the push only once
    float needed = depth - glm::dot(c->move, normal);
    // Adds just what the move so far lacks along this normal. Two pushes of 0.2 along the same
    // normal give 0.2 in all, while pushes along x and y each count in full.
    if (needed > 0) c->move += normal * needed;
  };
  for (int s = 0; s < 2; ++s) {
    const CollisionSpace& space = s ? space2D_ : space_;
    for (const CollisionSpace::Push& p : space.pushes()) {
      Volume* a = volumeOf(space, p.a);
      Volume* b = volumeOf(space, p.b);
      if (!a || !b) continue;
      // Two dynamic bodies each go half the way; otherwise a alone takes the whole depth.
      float share = p.bothDynamic ? 0.5f : 1.f;
      correct(a, s == 1, p.normal, p.depth * share);
      if (p.bothDynamic) correct(b, s == 1, -p.normal, p.depth * share);
    }
  }
  for (const Correction& c : corrections_) {
    float len = glm::length(c.move);
    // Written as a negation so that a NaN length is skipped as well as zero.
    if (!(len > 0) || !std::isfinite(len)) continue;
    vec3 n = c.move / len;
    if (c.planar) {
      if (Body2D* b = Ref<Body2D>::fromHandle(c.body).get()) applyPush<vec2>(*b, c.move, n);
    } else {
      if (Body* b = Ref<Body>::fromHandle(c.body).get()) applyPush<vec3>(*b, c.move, n);
    }
  }
}

// Moves the body and removes the part of its velocity that points against the push. With velocity
// (3, -4, 0) and normal (0, 1, 0), vn is -4 and the result is (3, 0, 0). A body already moving
// away keeps its speed.
template <class V>
void PhysicsWorld::applyPush(BodyOf<V>& b, vec3 move, vec3 normal) {
  b.node().setPosition(b.node().position() + inSpace(V(move)));
  V n(normal);
  float vn = glm::dot(b.velocity, n);
  if (vn < 0) b.velocity -= n * vn;  // the wall takes the speed that drove into it
}

// Entries are queued before exits. A proxy that is already gone yields an empty reference, and
// deliver then skips the event.
void PhysicsWorld::collectEvents(const CollisionSpace& space, bool planar) {
  for (const CollisionSpace::Pair& p : space.entered())
    events_.push_back({Ref<Volume>(volumeOf(space, p.a)), Ref<Volume>(volumeOf(space, p.b)), p.a,
                       p.b, planar, false});
  for (const CollisionSpace::Pair& p : space.exited())
    events_.push_back({Ref<Volume>(volumeOf(space, p.a)), Ref<Volume>(volumeOf(space, p.b)), p.a,
                       p.b, planar, true});
}

void PhysicsWorld::deliver() {
  for (size_t i = 0; i < events_.size(); ++i) {
    // A copy, so the event stays whole whatever a callback does to the list.
    const Event e = events_[i];
    const CollisionSpace& space = e.planar ? space2D_ : space_;
    // an earlier callback may have switched either volume off or destroyed it
    auto live = [&] { return space.alive(e.pa) && space.alive(e.pb) && e.a.get() && e.b.get(); };
    // Each side is told about the other, a first, and liveness is tested again before the second
    // side.
    for (int side = 0; side < 2; ++side) {
      if (!live()) break;
      Volume& self = side == 0 ? *e.a : *e.b;
      Volume& other = side == 0 ? *e.b : *e.a;
      Component* body = e.planar ? static_cast<Component*>(self.body2D()) : self.body();
      SceneObject* targets[2] = {&self.object(), body ? &body->object() : nullptr};
      // When the body sits on the volume's own object, its behaviours would otherwise be called
      // twice.
      if (targets[1] == targets[0]) targets[1] = nullptr;
      for (SceneObject* t : targets) {
        if (!t || !live()) continue;
        t->forEachBehaviour([&](Behaviour& b) {
          if (!live()) return;
          if (e.exit)
            b.onTriggerExit(other);
          else
            b.onTrigger(other);
        });
      }
    }
  }
}

// The order matters: owners are settled, bodies move, volumes are placed, the spaces find
// contacts, pushes are applied, and callbacks run last. Events from both spaces are collected
// before the first callback runs.
void PhysicsWorld::step(float dt) {
  if (bodiesChanged_) {
    for (const Record& r : volumes_) space_.setOwner(r.proxy, resolveBody(*r.volume));
    for (const Record& r : volumes2D_) space2D_.setOwner(r.proxy, resolveBody(*r.volume));
    bodiesChanged_ = false;
  }
  integrate(dt);
  gather(true);
  space_.step();
  space2D_.step();
  pushOut();
  // pushed bodies moved after the grid was built: the next query places volumes again
  syncedFrame_ = corrections_.empty() ? world().clock().frameCount() : -1;
  events_.clear();
  collectEvents(space_, false);
  collectEvents(space2D_, true);
  deliver();
}

// The first query of a frame places the volumes again and later ones reuse that, unless a step has
// reset syncedFrame_ after pushing bodies.
void PhysicsWorld::prepareQueries() {
  int64_t frame = world().clock().frameCount();
  if (frame != syncedFrame_ || frame == -2) {
    gather();
    syncedFrame_ = frame;
  }
}

void PhysicsWorld::syncTransforms() {
  gather();
  syncedFrame_ = world().clock().frameCount();
}

std::optional<RayHit> PhysicsWorld::toHit(const CollisionSpace& space,
                                          const CollisionSpace::Hit& h) const {
  Volume* v = volumeOf(space, h.proxy);
  if (!v) return std::nullopt;
  RayHit hit;
  hit.distance = h.distance;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.node = Ref<Node>(&v->hitNode());
  hit.volume = Ref<Volume>(v);
  return hit;
}

// As unsigned bits, a mask of -1 becomes 0xffffffff and -1025 becomes 0xfffffbff, with only bit 10
// clear.
std::optional<RayHit> PhysicsWorld::raycast(vec3 origin, vec3 direction, float maxDistance,
                                            int layerMask, bool hitTriggers) {
  prepareQueries();
  auto h =
      space_.raycast(origin, direction, maxDistance, static_cast<uint32_t>(layerMask), hitTriggers);
  return h ? toHit(space_, *h) : std::nullopt;
}

std::optional<RayHit> PhysicsWorld::raycast2D(vec2 origin, vec2 direction, float maxDistance,
                                              int layerMask, bool hitTriggers) {
  prepareQueries();
  auto h = space2D_.raycast(vec3(origin, 0), vec3(direction, 0), maxDistance,
                            static_cast<uint32_t>(layerMask), hitTriggers);
  return h ? toHit(space2D_, *h) : std::nullopt;
}

// found_ is a member so that its memory is reused between queries; out is emptied first, so
// earlier results do not remain.
void PhysicsWorld::overlapSphere(vec3 center, float radius, int layerMask,
                                 std::vector<Volume*>& out) {
  prepareQueries();
  out.clear();
  space_.overlapSphere(center, radius, static_cast<uint32_t>(layerMask), found_);
  for (ProxyId id : found_)
    if (Volume* v = volumeOf(space_, id)) out.push_back(v);
}

void PhysicsWorld::overlapCircle2D(vec2 center, float radius, int layerMask,
                                   std::vector<Volume*>& out) {
  prepareQueries();
  out.clear();
  space2D_.overlapSphere(vec3(center, 0), radius, static_cast<uint32_t>(layerMask), found_);
  for (ProxyId id : found_)
    if (Volume* v = volumeOf(space2D_, id)) out.push_back(v);
}

}  // namespace engine
