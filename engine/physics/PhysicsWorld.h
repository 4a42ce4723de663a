/// PhysicsWorld: the world's collision service. Each physics step it moves the bodies (writing
/// their nodes), places every running volume where its node now is, pushes dynamic solids out
/// of other objects' solids, and delivers the trigger contacts that began (onTrigger) and
/// ended (onTriggerExit), in the order the volumes were switched on. A contact whose volume is
/// switched off or destroyed by an earlier callback of the same delivery is not delivered.
///
///   auto& physics = world.system<engine::PhysicsWorld>();
///   if (auto hit = physics.raycast(origin, forward, 50, -1025))  // every layer but 10
///     hit->volume->object().tag();
///
/// Queries see the volumes where the last physics step put them, or where their nodes are at
/// the first query of a later frame; syncTransforms() brings them up to date at any time.
/// The layer matrix and gravity come from content/physics.json (see LayerMatrix.h).
#pragma once

#include "engine/core/World.h"
#include "engine/physics/CollisionSpace.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Volume;
template <class V>
class BodyOf;

struct RayHit {
  float distance = 0;
  vec3 point{0};
  vec3 normal{0};
  /// The node of the body carrying the hit volume, else the volume's own node.
  Ref<Node> node;
  Ref<Volume> volume;
};

class PhysicsWorld : public System {
 public:
  static constexpr int kOrder = order::kPhysics;
  PhysicsWorld();
  ~PhysicsWorld() override;

  void onPhase(Phase phase) override;
  /// One physics step of dt seconds (the main loop runs it at the fixed rate).
  void step(float dt);

  /// Reads a layer matrix file; throws with the file and place on bad content.
  void loadLayerMatrix(const std::string& path);
  void setLayerMatrix(const physics::LayerMatrix& m);
  const physics::LayerMatrix& layerMatrix() const { return matrix_; }
  vec3 gravity() const { return matrix_.gravity; }
  void setGravity(vec3 g) { matrix_.gravity = g; }

  /// The closest volume along `direction` within `maxDistance` on a layer of `layerMask`
  /// (-1: all; -1025: all but layer 10). A cast never hits a volume it starts inside.
  std::optional<RayHit> raycast(vec3 origin, vec3 direction, float maxDistance = INFINITY,
                                int layerMask = -1, bool hitTriggers = true);
  /// Volumes overlapping the sphere, in the order they were switched on. The pointers hold
  /// until something is destroyed.
  void overlapSphere(vec3 center, float radius, int layerMask, std::vector<Volume*>& out);
  /// The same for 2D volumes, in the x-y plane.
  std::optional<RayHit> raycast2D(vec2 origin, vec2 direction, float maxDistance = INFINITY,
                                  int layerMask = -1, bool hitTriggers = true);
  void overlapCircle2D(vec2 center, float radius, int layerMask, std::vector<Volume*>& out);
  /// Places every volume where its node is now.
  void syncTransforms();

  /// A trigger sphere moving faster than this (units a second of game time) between two steps
  /// is taken to have been put in its new place, not to have flown there: only slower ones
  /// are swept over their step for contacts.
  float maxSweepSpeed = 500.f;

  size_t volumeCount() const { return volumes_.size() + volumes2D_.size(); }
  const physics::CollisionSpace& space() const { return space_; }
  const physics::CollisionSpace& space2D() const { return space2D_; }

 private:
  friend class Volume;
  template <class V>
  friend class BodyOf;
  // what the collision space was last told of a volume, so flags are written only on change
  struct Record {
    Volume* volume;
    physics::ProxyId proxy;
    int layer;
    bool trigger, dynamic;
    // where the last step placed it, if it has been placed by one
    vec3 at{0};
    bool placed = false;
  };
  struct Event {
    Ref<Volume> a, b;
    physics::ProxyId pa, pb;
    bool planar, exit;
  };

  void add(Volume& v);
  void remove(Volume& v);
  void add(BodyOf<vec3>& b);
  void remove(BodyOf<vec3>& b);
  void add(BodyOf<vec2>& b);
  void remove(BodyOf<vec2>& b);
  template <class V>
  void addBody(std::vector<BodyOf<V>*>& list, BodyOf<V>& b);
  template <class V>
  void removeBody(std::vector<BodyOf<V>*>& list, BodyOf<V>& b);
  template <class V>
  static void integrate(BodyOf<V>& b, V gravity, float dt);
  template <class V>
  static void applyPush(BodyOf<V>& b, vec3 move, vec3 normal);
  uint32_t resolveBody(Volume& v);
  /// Places every volume; `stepping`: for a step, which sweeps fast triggers.
  void gather(bool stepping = false);
  template <class B>
  void gather(std::vector<Record>& list, physics::CollisionSpace& space, bool stepping);
  void integrate(float dt);
  void pushOut();
  void collectEvents(const physics::CollisionSpace& space, bool planar);
  void deliver();
  void prepareQueries();
  Volume* volumeOf(const physics::CollisionSpace& space, physics::ProxyId id) const;
  std::optional<RayHit> toHit(const physics::CollisionSpace& space,
                              const physics::CollisionSpace::Hit& h) const;

  physics::LayerMatrix matrix_;
  physics::CollisionSpace space_, space2D_;
  std::vector<Record> volumes_, volumes2D_;
  std::vector<BodyOf<vec3>*> bodies_;
  std::vector<BodyOf<vec2>*> bodies2D_;
  std::vector<Event> events_;
  std::vector<physics::ProxyId> found_;
  // one step's placement batch
  std::vector<physics::ProxyId> batchIds_;
  std::vector<physics::Shape> batchShapes_;
  struct Sweep {
    physics::ProxyId proxy;
    vec3 from;
  };
  std::vector<Sweep> batchSwept_;  // this step's swept triggers
  double stepTime_ = 0;            // the fixed clock at the last step
  struct Correction {
    Handle body;
    bool planar;
    vec3 move;
  };
  std::vector<Correction> corrections_;
  bool bodiesChanged_ = false;
  int64_t syncedFrame_ = -1;
};

/// Registers the collision world's component types with the reflection registry.
void registerPhysicsTypes();

}  // namespace engine
