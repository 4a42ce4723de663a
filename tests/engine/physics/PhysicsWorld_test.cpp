// The collision world on scene objects: trigger delivery to both sides and to the body's
// object, layers, volumes switched off mid-delivery, bodies, push-out, queries and 2D.
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Clock.h"
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleVolume.h"
#include "engine/physics/CircleVolume2D.h"
#include "engine/physics/SphereVolume.h"
#include "engine/reflect/TypeOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One list is shared by every ContactLog, so it records the order of callbacks across objects,
// which the tests compare exactly. It outlives a single test, which is why the fixture clears it.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

/// Writes "<object> enter|exit <other volume's object>"; can run a reaction on contact.
class ContactLog : public Behaviour {
  ENGINE_COMPONENT(ContactLog, Behaviour)
 public:
  std::function<void(Volume&)> react;
  void onTrigger(Volume& other) override {
    // The line is written before react runs, because the reaction may destroy the other object,
    // whose name is read here.
    journal().push_back(object().name() + " enter " + other.object().name());
    // An empty std::function throws when called, and most logs have no reaction set.
    if (react) react(other);
  }
  void onTriggerExit(Volume& other) override {
    journal().push_back(object().name() + " exit " + other.object().name());
  }
};
void ContactLog::describe(Describe<ContactLog>&) {}

using Lines = std::vector<std::string>;

struct Physics : ::testing::Test {
  World world;
  // This reference is initialised from world, so world has to stay declared above it: members are
  // built in the order of their declaration.
  PhysicsWorld& physics = world.system<PhysicsWorld>();
  static constexpr float kDt = 0.02f;

  Physics() {
    journal().clear();
    // The fixed step equals the time steps() passes to world.step, which is what makes one frame
    // run one physics step. Changing one without the other would shift the counts in the tests
    // below.
    world.clock().setFixedDeltaTime(kDt);
    // Layers and gravity are set here so that the expected numbers rest on this fixture and not on
    // what the world starts with.
    physics.setLayerMatrix({});
    physics.setGravity({0, -10, 0});
  }
  /// Frames of exactly one physics step each.
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // The position is set after the object has its parent, and the log is added unless the test
  // passes false. A test about movement or queries leaves it out, since it reads no journal.
  SceneObject& object(const char* name, vec3 at, Node* parent = nullptr, bool log = true) {
    SceneObject& o = world.create(name, parent);
    o.node().setPosition(at);
    if (log) o.addComponent<ContactLog>();
    return o;
  }
  SphereVolume& sphere(SceneObject& o, float r, bool trigger) {
    auto& v = o.addComponent<SphereVolume>();
    v.radius = r;
    v.trigger = trigger;
    return v;
  }
  // Returns what was logged since the last take and empties the journal, so each expectation
  // covers only the steps between two calls.
  Lines take() {
    Lines l = journal();
    journal().clear();
    return l;
  }
};

}  // namespace

// The ship owns the body and its child owns the volume, so a contact of the child has to reach
// both objects. The shot is told once, about the Avatar's volume, and gets no second call for the
// ship.
TEST_F(Physics, TriggerReachesBothSidesAndTheBodysObjectOnce) {
  SceneObject& ship = object("Ship", {0, 0, 0});
  auto& body = ship.addComponent<Body>();
  body.isKinematic = true;
  SceneObject& avatar = object("Avatar", {0, 0, 0}, &ship.node());
  sphere(avatar, 0.5f, false);
  SceneObject& shot = object("Shot", {-3, 0, 0});
  sphere(shot, 0.2f, true);
  steps();
  EXPECT_TRUE(take().empty());

  // The radii add up to 0.7, so a distance of 0.6 is an overlap, while the starting distance of 3
  // was not.
  shot.node().setPosition({-0.6f, 0, 0});
  steps();
  EXPECT_EQ(take(), (Lines{"Avatar enter Shot", "Ship enter Shot", "Shot enter Avatar"}));
  steps(3);
  EXPECT_TRUE(take().empty()) << "once per overlap";

  shot.node().setPosition({3, 0, 0});
  steps();
  EXPECT_EQ(take(), (Lines{"Avatar exit Shot", "Ship exit Shot", "Shot exit Avatar"}));
}

TEST_F(Physics, ReParentedVolumeRidesOnItsNewParentsBody) {
  SceneObject& ship = object("Ship", {0, 0, 0});
  ship.addComponent<Body>().isKinematic = true;
  SceneObject& avatar = object("Avatar", {0, 0, 0});
  sphere(avatar, 0.5f, false);
  SceneObject& shot = object("Shot", {-3, 0, 0});
  sphere(shot, 0.2f, true);
  steps();
  // no body is switched on or off here: the move alone must be noticed
  avatar.node().setParent(&ship.node());
  shot.node().setPosition({-0.6f, 0, 0});
  steps();
  EXPECT_EQ(take(), (Lines{"Avatar enter Shot", "Ship enter Shot", "Shot enter Avatar"}));

  avatar.node().setParent(nullptr);
  shot.node().setPosition({-3, 0, 0});
  steps();
  // Drops the exit lines caused by moving the shot away, so the next comparison holds just the new
  // contact.
  take();
  shot.node().setPosition({-0.6f, 0, 0});
  steps();
  EXPECT_EQ(take(), (Lines{"Avatar enter Shot", "Shot enter Avatar"})) << "no longer the ship's";
}

// The three volumes overlap one another, so the matrix alone decides who is told. Layer 12 is in
// no ignored pair and meets both others, while Player and PlayerShot stay silent. The volumes are
// all triggers, which shows that two triggers report each other too.
TEST_F(Physics, LayersTheMatrixKeepsApartNeverMeet) {
  physics.setLayerMatrix(physics::LayerMatrix::parse(
      R"({"layers": {"8": "Player", "9": "PlayerShot"}, "ignore": [["Player", "PlayerShot"]]})",
      "physics.json"));
  SceneObject& ship = object("Ship", {0, 0, 0});
  ship.setLayer(8);
  sphere(ship, 0.5f, true);
  SceneObject& own = object("OwnShot", {0.3f, 0, 0});
  own.setLayer(9);
  sphere(own, 0.2f, true);
  SceneObject& enemy = object("EnemyShot", {0.1f, 0, 0});
  enemy.setLayer(12);
  sphere(enemy, 0.2f, true);
  steps();
  EXPECT_EQ(take(), (Lines{"Ship enter EnemyShot", "EnemyShot enter Ship",
                           "OwnShot enter EnemyShot", "EnemyShot enter OwnShot"}));
}

TEST_F(Physics, VolumeSwitchedOffByAnEarlierCallbackGetsNoLaterContacts) {
  // the mine touches two shots in one step; the first shot's handler switches the second off
  SceneObject& mine = object("Mine", {0, 0, 0});
  sphere(mine, 1, false);
  SceneObject& first = object("First", {0.5f, 0, 0});
  sphere(first, 0.2f, true);
  SceneObject& second = object("Second", {-0.5f, 0, 0});
  auto& secondVolume = sphere(second, 0.2f, true);
  // The mine's contacts with both shots are found in the same step. This handler runs while the
  // first pair is delivered, so the second pair is already known but must be looked at again
  // before its callbacks run.
  first.getComponent<ContactLog>()->react = [&](Volume&) { secondVolume.setEnabled(false); };
  steps();
  // The mine is not told of Second either: a pair with one side switched off is dropped for both
  // sides.
  EXPECT_EQ(take(), (Lines{"Mine enter First", "First enter Mine"}));
  // off, then on again: a fresh contact
  secondVolume.setEnabled(true);
  steps();
  // First has stayed in contact all along, so it adds no line here. Only the volume that came back
  // counts as new.
  EXPECT_EQ(take(), (Lines{"Mine enter Second", "Second enter Mine"}));
}

TEST_F(Physics, VolumeDestroyedMidDeliveryEndsItsContacts) {
  SceneObject& wall = object("Wall", {0, 0, 0});
  // The box is 1 wide in x, so its faces lie at -0.5 and 0.5. Each shot reaches 0.1 into it: 0.6 -
  // 0.2 = 0.4.
  wall.addComponent<BoxVolume>().size = vec3(1, 4, 4);
  SceneObject& shot = object("Shot", {0.6f, 0, 0});
  sphere(shot, 0.2f, true);
  SceneObject& other = object("Other", {-0.6f, 0, 0});
  sphere(other, 0.2f, true);
  // the wall destroys the first shot at once, before the shot's own side is told
  wall.getComponent<ContactLog>()->react = [&](Volume& v) {
    if (v.object().name() == "Shot") world.destroyNow(v.object());
  };
  steps();
  // "Shot enter Wall" is missing because the shot was gone before its turn, yet the wall's contact
  // with Other is still delivered. Delivery therefore has to cope with a volume that disappears
  // between the two sides of a pair.
  EXPECT_EQ(take(), (Lines{"Wall enter Shot", "Wall enter Other", "Other enter Wall"}));
  other.node().setPosition({5, 0, 0});
  steps();
  EXPECT_EQ(take(), (Lines{"Wall exit Other", "Other exit Wall"}))
      << "no exit for the destroyed one";
}

// Only the parent turns; the blade's own local position stays as it was. The test fails if a
// volume's placement is refreshed just when its own node changes. The turn takes the blade from
// (2, 0, 0) to (0, 0, 2), onto the target's centre.
TEST_F(Physics, VolumesFollowTheirNodesWithoutABody) {
  SceneObject& parent = object("Rotor", {0, 0, 0}, nullptr, false);
  SceneObject& blade = object("Blade", {2, 0, 0}, &parent.node());
  blade.addComponent<CapsuleVolume>().trigger = true;
  SceneObject& target = object("Target", {0, 0, 2});
  sphere(target, 0.3f, false);
  steps();
  EXPECT_TRUE(take().empty());
  parent.node().setLocalRotation(angleAxis(-90, vec3(0, 1, 0)));  // the blade swings to +z
  steps();
  EXPECT_EQ(take(), (Lines{"Blade enter Target", "Target enter Blade"}));
}

// The wall's near face is at 3 - 0.5 = 2.5 and the ship's radius is 0.5, so its centre has to stop
// at x = 2. At 10 units/s it covers 0.2 a step and gets there after about ten steps; the others
// press it against the wall.
TEST_F(Physics, DynamicBodyIsPushedOutOfWallsAndLosesThatSpeed) {
  SceneObject& wall = object("Wall", {3, 0, 0}, nullptr, false);
  wall.addComponent<BoxVolume>().size = vec3(1, 10, 10);
  SceneObject& ship = object("Ship", {0, 0, 0}, nullptr, false);
  auto& body = ship.addComponent<Body>();
  body.useGravity = false;
  body.freezeRotation = true;
  sphere(ship, 0.5f, false);
  SceneObject& hull = object("Hull", {0, 0, 0}, &ship.node(), false);
  sphere(hull, 0.8f, true);  // a trigger on the ship never pushes it
  for (int i = 0; i < 100; ++i) {
    body.velocity = vec3(10, 1, 0);  // the controller sets its velocity every step
    steps();
    // Checked after each step, because the push-out has to finish within the step that caused the
    // overlap and not spread over later ones.
    EXPECT_LE(ship.node().position().x, 2.0f + 1e-3f) << "step " << i;
  }
  // Had the 0.8 trigger pushed as well, the ship would rest at 1.7 instead.
  EXPECT_NEAR(ship.node().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(body.velocity.x, 0, 1e-4f);
  EXPECT_NEAR(body.velocity.y, 1, 1e-4f) << "sliding along the wall is kept";
  // Free sliding would give 1 unit/s for 100 steps of 0.02 s, which is 2 units; the bound leaves
  // some room below that.
  EXPECT_GT(ship.node().position().y, 1.5f);
}

// The circles lie 5 apart in z and still collide, since z plays no part in 2D. Contact is at 3 - 1
// - 0.5 = 1.5, and 50 steps of 0.2 would carry the ship to x = 10 if nothing stopped it.
TEST_F(Physics, A2DBodyIsPushedOutInItsPlaneOnly) {
  SceneObject& post = object("Post", {3, 0, -1}, nullptr, false);
  post.addComponent<CircleVolume2D>().radius = 1;
  SceneObject& ship = object("Ship", {0, 0, 4}, nullptr, false);
  ship.addComponent<CircleVolume2D>().radius = 0.5f;
  auto& body = ship.addComponent<Body2D>();
  body.useGravity = false;
  for (int i = 0; i < 50; ++i) {
    body.velocity = vec2(10, 0);
    steps();
    EXPECT_LE(ship.node().position().x, 1.5f + 1e-3f) << "step " << i;
  }
  EXPECT_NEAR(ship.node().position().x, 1.5f, 1e-3f);
  EXPECT_NEAR(ship.node().position().y, 0, 1e-6f);
  EXPECT_EQ(ship.node().position().z, 4) << "the plane's push leaves z alone";
  EXPECT_NEAR(body.velocity.x, 0, 1e-4f);
}

TEST(BodyFields, BothKindsReadTheSameFieldsInTheirOwnVectors) {
  // types::find looks types up by name, so the physics types are registered first; this test has
  // no Physics fixture or World.
  registerPhysicsTypes();
  const std::pair<const char*, ValueKind> kinds[] = {{"Body", ValueKind::Vec3},
                                                     {"Body2D", ValueKind::Vec2}};
  for (auto [type, vector] : kinds) {
    SCOPED_TRACE(type);
    const TypeInfo* t = types::find(type);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->makePool) << "a concrete component";
    for (const char* f :
         {"mass", "useGravity", "isKinematic", "freezeRotation", "drag", "angularDrag"})
      EXPECT_NE(t->findField(f), nullptr) << f;
    // The ASSERT stops the test here if the field is missing, since the next line reads through
    // the pointer.
    ASSERT_NE(t->findField("velocity"), nullptr);
    EXPECT_EQ(t->findField("velocity")->codec->kind, vector);
    ASSERT_NE(t->findField("angularVelocity"), nullptr);
    // in the plane a turn is degrees about z
    EXPECT_EQ(t->findField("angularVelocity")->codec->kind,
              vector == ValueKind::Vec3 ? ValueKind::Vec3 : ValueKind::Float);
  }
}

TEST_F(Physics, BodiesMoveByVelocityGravityForcesAndImpulses) {
  SceneObject& rock = object("Rock", {0, 10, 0}, nullptr, false);
  auto& falling = rock.addComponent<Body>();
  steps(50);  // one second
  EXPECT_NEAR(falling.velocity.y, -10, 1e-3f);
  // Velocity changes before position in each step, so step i moves the rock by 10 * 0.02 * 0.02 *
  // i. Summed over 50 steps this is 0.004 * 1275 = 5.1, not the 5 of the exact formula. A change
  // in the order of integration shows up here.
  EXPECT_NEAR(rock.node().position().y, 10 - 5.1f, 1e-2f);  // semi-implicit Euler

  SceneObject& shot = object("Shot", {0, 0, 0}, nullptr, false);
  auto& b = shot.addComponent<Body>();
  b.useGravity = false;
  b.mass = 2;
  // An impulse acts at once, divided by the mass: 4 / 2 = 2. The velocity is therefore compared
  // before any step runs.
  b.addImpulse({4, 0, 0});
  EXPECT_EQ(b.velocity, vec3(2, 0, 0));
  b.addForce({0, 100, 0});  // 50 units/s² over one step of 0.02 s
  steps();
  EXPECT_NEAR(b.velocity.y, 1, 1e-4f);
  // A second step without a new addForce: had the force been kept, the speed would rise to 2.
  steps();
  EXPECT_NEAR(b.velocity.y, 1, 1e-4f) << "a force lasts one step";

  SceneObject& door = object("Door", {0, 0, 0}, nullptr, false);
  auto& k = door.addComponent<Body>();
  // A kinematic body still moves by the velocities set on it: 50 steps of 0.02 s carry the door 1
  // unit along z and turn it by 90 degrees. Body takes its angular velocity in radians a second,
  // while the 2D body below takes degrees.
  k.isKinematic = true;
  k.velocity = {0, 0, 1};
  k.angularVelocity = {0, 3.14159265f / 2, 0};  // a quarter turn a second
  k.addImpulse({100, 0, 0});
  steps(50);
  EXPECT_NEAR(door.node().position().z, 1, 1e-3f);
  EXPECT_NEAR(door.node().position().x, 0, 1e-6f) << "kinematic bodies ignore impulses and gravity";
  EXPECT_NEAR(door.node().eulerAngles().y, 90, 0.1f);
}

TEST_F(Physics, RayCastsReportTheClosestHitWithMaskAndDistance) {
  SceneObject& ship = object("Ship", {0, 0, 0}, nullptr, false);
  ship.addComponent<Body>().isKinematic = true;
  SceneObject& avatar = object("Avatar", {0, 0, 5}, &ship.node(), false);
  avatar.setTag("PlayerShip");
  sphere(avatar, 0.5f, true);
  SceneObject& bound = object("Bound", {0, 0, 2}, nullptr, false);
  bound.setLayer(10);
  bound.addComponent<BoxVolume>();
  SceneObject& self = object("Laser", {0, 0, 0}, nullptr, false);
  sphere(self, 0.3f, false);  // the cast starts inside it

  // No step has run yet, so queries must find volumes that were just added. The ray starts inside
  // Laser's sphere, which is not reported; the first surface ahead is the box at 2 - 0.5 = 1.5.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume->object().name(), "Bound");
  EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);

  // -1025 is ~(1 << 10), the mask of every layer but 10. It leaves out Bound, so the ray goes on
  // to the avatar behind it.
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 20, -1025);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume->object().name(), "Avatar");
  EXPECT_EQ(hit->volume->tag(), "PlayerShip");
  EXPECT_EQ(&*hit->node, &ship.node()) << "the hit names the body's node";
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
  // The avatar's near side is at 5 - 0.5 = 4.5, just past a reach of 4.4.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4.4f, -1025));
  // The avatar's volume is a trigger and Bound is masked out, so nothing is left to hit.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 20, -1025, /*hitTriggers*/ false));

  // moved since: queries see it once the transforms are synced
  avatar.node().setLocalPosition({0, 0, 3});
  physics.syncTransforms();
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 20, -1025);
  ASSERT_TRUE(hit);
  // The sphere's centre is now at z = 3, so its near side is at 2.5.
  EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
}

// The objects stand at x = 4, 3, 2, 1, 0. The query at x = 2 reaches centres up to 1.5 + 0.25 =
// 1.75 away, which leaves V1, V2 and V3, and V2 is inactive. Since x falls as the number rises, a
// list sorted by position would come out as V3, V1 and fail.
TEST_F(Physics, SphereOverlapListsRunningVolumesInOrderSwitchedOn) {
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(
        &object(("V" + std::to_string(i)).c_str(), {float(4 - i), 0, 0}, nullptr, false));
    sphere(*objects.back(), 0.25f, i % 2 == 0);
  }
  objects[2]->setActive(false);
  std::vector<Volume*> found;
  physics.overlapSphere({2, 0, 0}, 1.5f, -1, found);
  Lines names;
  for (Volume* v : found) names.push_back(v->object().name());
  EXPECT_EQ(names, (Lines{"V1", "V3"}));
  objects[1]->setLayer(3);
  physics.syncTransforms();
  // found still holds the two earlier results. The size of 1 below shows that the query replaces
  // the contents of the list and does not append.
  physics.overlapSphere({2, 0, 0}, 1.5f, ~(1 << 3), found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->object().name(), "V3");
}

TEST_F(Physics, CirclesLiveInTheirOwnPlane) {
  SceneObject& missile = object("Missile", {0, 0, 5});
  missile.addComponent<CircleVolume2D>().radius = 0.5f;
  auto& body = missile.addComponent<Body2D>();
  body.useGravity = false;
  SceneObject& target = object("Target", {3, 0, -2});  // z does not matter in 2D
  auto& circle = target.addComponent<CircleVolume2D>();
  circle.radius = 0.5f;
  circle.trigger = true;
  SceneObject& solid3D = object("Rock", {0.2f, 0, 5});
  sphere(solid3D, 1, true);  // a 3D volume never meets a 2D one

  std::vector<Volume*> found;
  // The query centre is 0.5 from the target's centre, by the 3-4-5 triangle (0.4, 0.3), and the
  // radii add up to 0.7.
  physics.overlapCircle2D({3.4f, 0.3f}, 0.2f, -1, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->object().name(), "Target");
  // This point also lies inside Rock's sphere, which a 2D query has to pass over.
  physics.overlapCircle2D({0, 0}, 0.1f, -1, found);
  ASSERT_EQ(found.size(), 1u) << "only the circle, not the sphere";
  EXPECT_EQ(found[0]->object().name(), "Missile");

  body.velocity = {125, 0};  // 2.5 units a step
  // Degrees a second: 90 * 0.02 gives the 1.8 expected below.
  body.angularVelocity = 90;
  // The missile ends 0.5 short of the target, closer than the radii's sum of 1, so the contact
  // begins in this step. Rock has a log as well and must add no line.
  steps();
  EXPECT_NEAR(missile.node().position().x, 2.5f, 1e-4f);
  EXPECT_NEAR(missile.node().position().z, 5, 1e-6f);
  EXPECT_NEAR(missile.node().eulerAngles().z, 1.8f, 1e-3f);
  EXPECT_EQ(take(), (Lines{"Missile enter Target", "Target enter Missile"}));
  // The missile's near side is at x = 2 and the target's at 2.5, so the missile comes first.
  // Rock's sphere starts nearer still, at -0.8, but is not part of the plane.
  auto hit = physics.raycast2D({-5, 0}, {1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume->object().name(), "Missile");
}

// The components are built on the stack, outside a world: contentError reads just the fields. An
// empty string means there is nothing to report, as with the box left at its defaults.
TEST_F(Physics, ContentErrorsNameTheField) {
  SphereVolume s;
  s.radius = -1;
  EXPECT_EQ(s.contentError(), "radius: expected 0 or more, got -1");
  CapsuleVolume c;
  c.direction = 3;
  EXPECT_NE(c.contentError().find("direction"), std::string::npos);
  Body b;
  b.mass = 0;
  EXPECT_EQ(b.contentError(), "mass: expected more than 0, got 0");
  BoxVolume box;
  EXPECT_EQ(box.contentError(), "");
}

namespace {

/// Flies straight along x at its speed each frame, as a shot does; counts its contacts with
/// the target.
class Flier : public Behaviour {
  ENGINE_COMPONENT(Flier, Behaviour)
 public:
  float speed = 0;
  int contacts = 0;
  void onFrame() override {
    // The shot moves by frame time, not by physics steps, and has no body, so the physics sees its
    // place change by jumps whose size depends on both rates.
    node().setPosition(node().position() + vec3(speed * world().clock().deltaTime(), 0, 0));
  }
  // The comparison adds 0 or 1. The name matters because neighbouring shots touch each other: they
  // sit 0.0371 apart and their radii add up to 0.04.
  void onTrigger(Volume& other) override { contacts += other.object().name() == "Target"; }
};
void Flier::describe(Describe<Flier>&) {}

}  // namespace

TEST(PhysicsRates, FastShotsNeverPassThroughAThinTargetAtAnyFrameAndPhysicsRate) {
  // a world of its own for each case (the volumes' handles name the current world)
  // frames and physics steps at rates of their own; shots set off a little apart so that
  // every phase of their step against the target's face is met, far enough for a physics
  // step to place them before they reach it (a volume is swept from its first step on)
  struct Rates {
    // The pairs include equal rates, frames with several physics steps in them (20 and 50) and
    // physics steps several frames apart (60 and 20).
    float frameHz, physicsHz;
  } rates[] = {{60, 50}, {60, 60}, {30, 60}, {144, 50}, {50, 60}, {20, 50}, {60, 20}, {120, 30}};
  // At 200 units/s and 20 physics steps a second a shot covers 10 units a step, a hundred times
  // the target's thickness, so a test of end positions alone would miss it.
  const float speeds[] = {30, 120, 200};
  for (Rates r : rates) {
    for (float speed : speeds) {
      World w;
      w.clock().setFixedDeltaTime(1 / r.physicsHz);
      w.system<PhysicsWorld>().setLayerMatrix({});
      // Two physics steps and one frame of flight plus 1 unit. At 120 units/s with 60 Hz frames
      // and 50 Hz physics this is 1 + 120 * (0.04 + 0.0167) = 7.8.
      const float start = 1 + speed * (2 / r.physicsHz + 1 / r.frameHz);
      SceneObject& target = w.create("Target");
      target.node().setPosition({0, 0, 0});
      target.addComponent<BoxVolume>().size = {0.1f, 4, 4};
      std::vector<Flier*> shots;
      for (int k = 0; k < 40; ++k) {
        SceneObject& o = w.create("Shot");
        o.node().setPosition({-start - 0.0371f * k, 0, 0});
        auto& v = o.addComponent<SphereVolume>();
        v.radius = 0.02f;
        v.trigger = true;
        auto& f = o.addComponent<Flier>();
        f.speed = speed;
        shots.push_back(&f);
      }
      // long enough to fly past and for three physics steps more
      const int frames =
          static_cast<int>(std::ceil(((start + 4) / speed + 3 / r.physicsHz) * r.frameHz));
      // In the same case the count is ((7.8 + 4) / 120 + 0.06) * 60 = 9.5, rounded up to 10
      // frames. The extra 4 units cover the row of shots, which is about 1.45 long.
      for (int frame = 0; frame < frames; ++frame) w.step(1 / r.frameHz);
      int missed = 0;
      for (Flier* f : shots) {
        EXPECT_GT(f->node().position().x, 0.2f) << "the shot has gone past";
        // Anything but exactly one contact counts as a miss, so a shot reported twice fails just
        // like one that slipped through.
        missed += f->contacts != 1;
      }
      EXPECT_EQ(missed, 0) << speed << " units/s, frames at " << r.frameHz << " Hz, physics at "
                           << r.physicsHz << " Hz";
    }
  }
}

// The two halves mark out the sweep's limit: 60 units in one step is taken as a new placement, 2
// units in a step as flight. A change to that limit has to keep both.
TEST_F(Physics, AShotPutInANewPlaceIsNotSweptOnTheWay) {
  // placed far beyond the target in one step: a jump, not a flight through it
  SceneObject& target = object("Target", {0, 0, 0});
  target.addComponent<BoxVolume>().size = {0.1f, 4, 4};
  SceneObject& shot = object("Shot", {-30, 0, 0});
  sphere(shot, 0.1f, true);
  steps();
  shot.node().setPosition({30, 0, 0});
  // The second step, with the shot at rest, shows that the jump is not reported late either.
  steps(2);
  EXPECT_TRUE(take().empty());
  // flying at 100 units/s it meets the target on the way back
  for (int i = 0; i < 20; ++i) {
    shot.node().setPosition(shot.node().position() - vec3(2, 0, 0));
    steps();
  }
  // Fifteen steps of 2 bring the shot from 30 to 0, inside the target, and the remaining five take
  // it out the other side to -10. That gives one enter and one exit for each object.
  EXPECT_EQ(take(), (Lines{"Target enter Shot", "Shot enter Target", "Target exit Shot",
                           "Shot exit Target"}));
}
