// The collision kernel on its own: contacts enter and exit once, layers, removal, push-outs,
// ray casts and overlaps on the grid, and agreement with brute force on a crowd.
#include "engine/physics/CollisionSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace engine;
using namespace engine::physics;
using Desc = CollisionSpace::ProxyDesc;

namespace {

// Drives a collision space through its cycle: add volumes, move them, call step(), then read the
// contacts entered, the contacts exited and the pushes of that step. Pairs with a trigger give
// contacts, while solid pairs with a dynamic member give pushes. Ray casts and overlap queries
// work between steps and see changes at once. Small scenes with known distances come first; two
// crowd tests then compare the space with a plain loop over all pairs. The helpers here build
// sphere volumes that are not dynamic.
Desc trigger(vec3 p, float r = 0.5f, int layer = 0) {
  Desc d;
  d.shape = Shape::sphere(p, r);
  d.layer = layer;
  d.trigger = true;
  return d;
}
// Differs from trigger() only in the flag. Two of these never make a contact, since neither is a
// trigger nor dynamic.
Desc solid(vec3 p, float r = 0.5f, int layer = 0) {
  Desc d = trigger(p, r, layer);
  d.trigger = false;
  return d;
}

// Gives each test a fresh space. The wrappers turn the reported contacts into plain id pairs, so
// that a whole list can be compared with == in one check.
struct Space : ::testing::Test {
  CollisionSpace space;
  std::vector<std::pair<ProxyId, ProxyId>> entered() const {
    std::vector<std::pair<ProxyId, ProxyId>> v;
    for (auto p : space.entered()) v.emplace_back(p.a, p.b);
    return v;
  }
  std::vector<std::pair<ProxyId, ProxyId>> exited() const {
    std::vector<std::pair<ProxyId, ProxyId>> v;
    for (auto p : space.exited()) v.emplace_back(p.a, p.b);
    return v;
  }
  using Pairs = std::vector<std::pair<ProxyId, ProxyId>>;
};

}  // namespace

TEST_F(Space, ContactEntersOnceAndExitsOnce) {
  ProxyId shot = space.add(trigger({-3, 0, 0}));
  // The centres are 3 apart and the radii add up to 1, so the first step finds nothing.
  ProxyId ship = space.add(solid({0, 0, 0}));
  space.step();
  EXPECT_TRUE(space.entered().empty());

  space.setShape(shot, Shape::sphere({-0.5f, 0, 0}, 0.5f));
  space.step();
  // The shot was added first, so it is the first of the pair.
  EXPECT_EQ(entered(), (Pairs{{shot, ship}}));
  space.step();  // still overlapping: no second enter
  EXPECT_TRUE(space.entered().empty());
  // The contact is still counted although it is no longer listed as entered.
  EXPECT_EQ(space.contactCount(), 1u);

  space.setShape(shot, Shape::sphere({3, 0, 0}, 0.5f));
  space.step();
  EXPECT_TRUE(space.entered().empty());
  EXPECT_EQ(exited(), (Pairs{{shot, ship}}));
  // An exit is listed for one step only, just as an enter is.
  space.step();
  EXPECT_TRUE(space.exited().empty());
}

TEST_F(Space, SweptSpheresMeetWhatTheyCrossedAndEndTheirContactsOnTime) {
  // a thin wall at x = 0; each case: where the trigger was, where it is after the step, and
  // whether the step reports it entering (a sweep that crosses) or exiting
  struct Case {
    const char* what;
    vec3 from, to;
    bool wasTouching, enters, exits;
  } cases[] = {
      {"passes through", {-3, 0, 0}, {3, 0, 0}, false, true, false},
      {"passes beside", {-3, 2, 0}, {3, 2, 0}, false, false, false},
      {"ends inside", {-3, 0, 0}, {0, 0, 0}, false, true, false},
      {"leaves through the far side", {0, 0, 0}, {3, 0, 0}, true, false, true},
      {"stops short", {-3, 0, 0}, {-0.5f, 0, 0}, false, false, false},
  };
  for (const Case& c : cases) {
    CollisionSpace s;
    // The wall is 0.1 thick and the shot 0.2 wide, so a jump from -3 to 3 is caught only by the
    // sweep. In glm's quaternion constructor w comes first, so this is no rotation.
    ProxyId wall = s.add({Shape::box({0, 0, 0}, {0.05f, 1, 1}, quat(1, 0, 0, 0)), 0});
    ProxyId shot = s.add(trigger(c.from, 0.1f));
    // The first step settles the contact at the starting place, so that the second reports only
    // what the move changed.
    s.step();
    EXPECT_EQ(s.entered().size(), c.wasTouching ? 1u : 0u) << c.what;
    // The shape is set to the end of the move, and setSweep() then names where it began.
    s.setShape(shot, Shape::sphere(c.to, 0.1f));
    s.setSweep(shot, c.from);
    s.step();
    EXPECT_EQ(s.entered().size(), c.enters ? 1u : 0u) << c.what;
    EXPECT_EQ(s.exited().size(), c.exits ? 1u : 0u) << c.what;
    // the sweep holds one step: a crossing exits in the next, and queries see the sphere
    std::vector<ProxyId> found;
    // This sphere covers x from -2 to -1, which the moving shot crosses but where it never comes
    // to rest. A query that used the sweep would find it.
    s.overlapSphere({-1.5f, 0, 0}, 0.5f, kAllLayers, found);
    EXPECT_TRUE(found.empty()) << c.what;
    s.step();
    // Only the shot that passes through is left with a contact to end here. The one that ends
    // inside stops at x = 0 and still touches the wall.
    EXPECT_EQ(s.exited().size(), c.enters && c.to.x != 0 ? 1u : 0u) << c.what;
    (void)wall;
  }
}

TEST_F(Space, TwoSweptSpheresMeetOnlyWhereTheyAreAtOnce) {
  // crossing paths: at the same moment they meet; one after the other they do not
  struct Case {
    vec3 aFrom, aTo, bFrom, bTo;
    bool meet;
  } cases[] = {
      {{-3, 0, 0}, {3, 0, 0}, {0, -3, 0}, {0, 3, 0}, true},
      {{-3, 0, 0}, {3, 0, 0}, {0, -9, 0}, {0, -3, 0}, false},
      {{-3, 0, 0}, {3, 0, 0}, {3, 0.1f, 0}, {-3, 0.1f, 0}, true},
  };
  // In the first case both spheres are at the origin halfway through the step. In the second, b
  // ends at y = -3, far below a's path. In the third they pass head on, 0.1 apart sideways, with
  // radii adding up to 0.4.
  for (const Case& c : cases) {
    CollisionSpace s;
    ProxyId a = s.add(trigger(c.aFrom, 0.2f));
    ProxyId b = s.add(trigger(c.bFrom, 0.2f));
    s.step();
    s.setShape(a, Shape::sphere(c.aTo, 0.2f));
    s.setShape(b, Shape::sphere(c.bTo, 0.2f));
    // Both spheres carry a sweep, so the test must compare their positions at equal moments and
    // not just the two paths.
    s.setSweep(a, c.aFrom);
    s.setSweep(b, c.bFrom);
    s.step();
    EXPECT_EQ(s.entered().size(), c.meet ? 1u : 0u) << c.aFrom.y << " " << c.bFrom.y;
  }
}

TEST_F(Space, WhoMeetsWhom) {
  LayerMatrix m;
  // Only the pair 8 and 9 is switched off; the case with 9 on both sides shows that layer 9 still
  // meets itself.
  m.set(8, 9, false);
  space.setLayerMatrix(m);
  struct Case {
    const char* what;
    Desc a, b;
    bool contact;
  };
  Desc owned1 = trigger({0, 0, 0}), owned2 = solid({0.5f, 0, 0});
  // A shared owner overrides the rest: this trigger and solid overlap just as those in the first
  // case do.
  owned1.owner = owned2.owner = 7;
  Case cases[] = {
      {"trigger and solid", trigger({0, 0, 0}), solid({0.5f, 0, 0}), true},
      {"two triggers", trigger({0, 0, 0}), trigger({0.5f, 0, 0}), true},
      {"two static solids", solid({0, 0, 0}), solid({0.5f, 0, 0}), false},
      {"layers the matrix keeps apart", trigger({0, 0, 0}, 0.5f, 8), solid({0.5f, 0, 0}, 0.5f, 9),
       false},
      {"the same layer", trigger({0, 0, 0}, 0.5f, 9), solid({0.5f, 0, 0}, 0.5f, 9), true},
      {"volumes of one owner", owned1, owned2, false},
  };
  for (const Case& c : cases) {
    // A new space for each case keeps the volumes of earlier cases out, so the matrix has to be
    // set again too.
    CollisionSpace s;
    s.setLayerMatrix(m);
    s.add(c.a);
    s.add(c.b);
    s.step();
    EXPECT_EQ(s.entered().size(), c.contact ? 1u : 0u) << c.what;
  }
}

TEST_F(Space, RemovedVolumeEndsItsContactsSilently) {
  ProxyId a = space.add(trigger({0, 0, 0}));
  ProxyId b = space.add(solid({0.5f, 0, 0}));
  ProxyId c = space.add(solid({-0.5f, 0, 0}));
  space.step();
  // The trigger touches both solids. The solids themselves are static, so they add no third
  // contact.
  ASSERT_EQ(space.entered().size(), 2u);
  space.remove(b);
  EXPECT_FALSE(space.alive(b));
  // Reading the shape of a removed id throws instead of returning what is stored in its slot.
  EXPECT_THROW(space.shape(b), std::out_of_range);
  // the freed slot is taken again at once; the old id must not come back to life
  ProxyId d = space.add(solid({0.5f, 0, 0}));
  EXPECT_FALSE(space.alive(b));
  EXPECT_NE(b, d);
  space.step();
  // Only the replacement is new. The contact between a and c has gone on since the first step and
  // is not reported again.
  EXPECT_EQ(entered(), (Pairs{{a, d}}));
  EXPECT_TRUE(space.exited().empty());
  // The two contacts are a with c and a with d; the one with b is gone although no exit was
  // listed.
  EXPECT_EQ(space.contactCount(), 2u);
  (void)c;
}

TEST_F(Space, SwitchedOffAndOnAgainEntersAgain) {
  // a volume switched off goes out of the space; switching it on adds it again
  ProxyId a = space.add(trigger({0, 0, 0}));
  ProxyId b = space.add(solid({0.5f, 0, 0}));
  space.step();
  space.remove(a);
  space.step();
  // Removal ends the contact without an exit, so code that pairs enters with exits must handle a
  // removed volume itself.
  EXPECT_TRUE(space.exited().empty());
  ProxyId again = space.add(trigger({0, 0, 0}));
  space.step();
  EXPECT_EQ(entered(), (Pairs{{b, again}})) << "the older volume comes first";
}

TEST_F(Space, DynamicSolidIsPushedOutOfWalls) {
  Desc wall;
  // The second argument holds half sizes, so the wall spans x from 1.5 to 2.5.
  wall.shape = Shape::box({2, 0, 0}, vec3(0.5f, 5, 5), quat(1, 0, 0, 0));
  ProxyId w = space.add(wall);
  Desc ship = solid({1.2f, 0, 0});
  ship.dynamic = true;
  // The ship and its hull sit in the same place; the shared owner keeps them from making a contact
  // with each other.
  ship.owner = 1;
  ProxyId s = space.add(ship);
  Desc hull = trigger({1.2f, 0, 0});
  hull.dynamic = true;  // a trigger on a body is never pushed
  hull.owner = 1;
  space.add(hull);
  space.step();
  ASSERT_EQ(space.pushes().size(), 1u);
  auto p = space.pushes()[0];
  EXPECT_EQ(p.a, s);
  EXPECT_EQ(p.b, w);
  EXPECT_FALSE(p.bothDynamic);
  // The normal points from the wall towards the ship, which is the way a has to move.
  EXPECT_NEAR(p.normal.x, -1, 1e-5f);
  // The ship reaches 1.2 + 0.5 = 1.7, and the wall begins at 1.5.
  EXPECT_NEAR(p.depth, 0.2f, 1e-5f);
  // the trigger's contact with the wall is reported as a contact, not a push
  EXPECT_EQ(space.entered().size(), 1u);
}

TEST_F(Space, RayCastTakesTheClosestHitOnTheMask) {
  // The three volumes in line have different layers, and the middle one is a trigger, so the mask
  // and the trigger flag can each take one out of the way.
  ProxyId near = space.add(solid({0, 0, 2}, 0.5f, 10));
  ProxyId mid = space.add(trigger({0, 0, 4}, 0.5f, 3));
  ProxyId far = space.add(solid({0, 0, 6}, 0.5f, 0));
  space.add(solid({3, 0, 3}));  // beside the ray
  vec3 o{0, 0, 0}, fwd{0, 0, 1};

  // Without further arguments the cast hits triggers too and looks at every layer.
  auto hit = space.raycast(o, fwd, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, near);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
  EXPECT_NEAR(hit->point.z, 1.5f, 1e-5f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-5f);

  // every layer but 10, as the laser casts
  hit = space.raycast(o, fwd, 100, uint32_t(-1025));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, mid);
  // With triggers left out as well, the middle sphere is passed over and the last solid is hit.
  hit = space.raycast(o, fwd, 100, uint32_t(-1025), /*hitTriggers*/ false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, far);

  // The nearest surface is at 1.5, so a limit of 1.4 falls short and 1.6 reaches it.
  EXPECT_FALSE(space.raycast(o, fwd, 1.4f)) << "max distance";
  EXPECT_TRUE(space.raycast(o, fwd, 1.6f));
  EXPECT_FALSE(space.raycast(o, -fwd, INFINITY));
  EXPECT_FALSE(space.raycast(o, vec3(0), 10)) << "no direction";
  // unlimited length, from inside `near`: the cast skips the volume it starts in
  hit = space.raycast({0, 0, 2}, fwd, INFINITY);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, mid);
  // the direction need not be unit length
  hit = space.raycast(o, fwd * 7.f, 100);
  ASSERT_TRUE(hit);
  // The distance is in world units; it is not divided by the length 7 of the direction given.
  EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
}

TEST_F(Space, QueriesSeeVolumesAddedMovedAndRemovedSinceTheStep) {
  ProxyId a = space.add(solid({0, 0, 5}));
  space.step();
  ProxyId b = space.add(solid({0, 0, 3}));  // after the step: not in the grid yet
  auto hit = space.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, b);
  // No step follows the removal, yet the next cast must already look past b.
  space.remove(b);
  hit = space.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, a);
  // The grid was built with a at z = 5. The cast must not find it there, and the overlap query
  // must find it at its new place.
  space.setShape(a, Shape::sphere({10, 0, 0}, 0.5f));
  EXPECT_FALSE(space.raycast({0, 0, 0}, {0, 0, 1}, 100));
  std::vector<ProxyId> out;
  space.overlapSphere({10, 0, 0.5f}, 0.2f, kAllLayers, out);
  EXPECT_EQ(out, std::vector<ProxyId>{a});
}

TEST_F(Space, SphereOverlapListsVolumesInOrderOfAddition) {
  std::vector<ProxyId> ids;
  // Volume i sits at x = 5 - i, so the order of addition runs against x. A result sorted by
  // position would come out reversed.
  for (int i = 0; i < 6; ++i) ids.push_back(space.add(solid({float(5 - i), 0, 0}, 0.3f, i % 2)));
  space.step();
  std::vector<ProxyId> out;
  // The ends stay out: volume 0 reaches down to 4.7 and volume 5 up to 0.3.
  space.overlapSphere({2.5f, 0, 0}, 2, kAllLayers, out);  // x from 0.5 to 4.5 touches 1..4
  EXPECT_EQ(out, (std::vector<ProxyId>{ids[1], ids[2], ids[3], ids[4]}));
  // The mask has one bit for each layer, and layer 1 holds the odd volumes.
  space.overlapSphere({2.5f, 0, 0}, 2, 1u << 1, out);
  EXPECT_EQ(out, (std::vector<ProxyId>{ids[1], ids[3]}));
  // The list still holds two ids from the query before, so the query must clear it, not append to
  // it.
  space.overlapSphere({50, 0, 0}, 2, kAllLayers, out);
  EXPECT_TRUE(out.empty());
  // a query wider than the whole grid
  space.overlapSphere({0, 0, 0}, 1000, kAllLayers, out);
  EXPECT_EQ(out.size(), 6u);
}

TEST_F(Space, HugeVolumesMeetEverything) {
  Desc floor;
  floor.shape = Shape::box({0, -1, 0}, vec3(500, 0.5f, 500), quat(1, 0, 0, 0));
  ProxyId f = space.add(floor);
  ProxyId a = space.add(trigger({-400, -0.2f, 300}, 0.5f));
  ProxyId b = space.add(trigger({10, 5, 0}, 0.5f));
  space.step();
  // The top of the floor is at y = -0.5. The first trigger reaches down to -0.7 and touches it,
  // while the second stops at 4.5.
  EXPECT_EQ(entered(), (Pairs{{f, a}}));
  auto hit = space.raycast({10, 10, 10}, {0, -1, 0}, INFINITY);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->proxy, f);
  // From y = 10 down to the top at -0.5 is 10.5. The ray runs at z = 10 and so misses the trigger
  // at z = 0.
  EXPECT_NEAR(hit->distance, 10.5f, 1e-4f);
  (void)b;
}

TEST_F(Space, BadPositionsNeverMeetAnything) {
  ProxyId lost = space.add(trigger({NAN, 0, 0}));
  space.add(solid({0, 0, 0}));
  space.add(trigger({0.5f, 0, 0}));
  space.step();
  // The two finite volumes still meet each other, so a NaN position must not spoil the step for
  // the rest.
  EXPECT_EQ(space.entered().size(), 1u);
  std::vector<ProxyId> out;
  space.overlapSphere({0, 0, 0}, 5, kAllLayers, out);
  EXPECT_EQ(std::count(out.begin(), out.end(), lost), 0);
  EXPECT_FALSE(space.raycast({NAN, 0, 0}, {1, 0, 0}, 10));
}

// Runs the same seeded scene twice. Within each run the space is checked against a loop over all
// pairs, and the enter logs of both runs must then be equal.
TEST(SpaceCrowd, GridAgreesWithBruteForceAndIsDeterministic) {
  // mixed shapes and sizes, including ones spanning many cells, over several steps
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.05f, 1.5f), unit(-1, 1);
  auto randomShape = [&](int k) {
    // Depth is squeezed to a fifth, from -4 to 4, which packs the volumes closer and gives more
    // overlaps.
    vec3 p(pos(rng), pos(rng), pos(rng) * 0.2f);
    switch (k % 4) {
      case 0:
        return Shape::box(p, vec3(size(rng), size(rng), size(rng)),
                          glm::normalize(quat(unit(rng), unit(rng), unit(rng), unit(rng))));
      case 1:
        return Shape::capsule(p, p + vec3(unit(rng), unit(rng), unit(rng)) * 2.f, size(rng) * 0.5f);
      case 2:
        // This bar is 12 long and thin, so it spans a large part of the scene along x.
        return Shape::box(p, vec3(6, 0.3f, 0.3f), quat(1, 0, 0, 0));
      default:
        return Shape::sphere(p, size(rng));
    }
  };
  auto run = [&](std::vector<std::set<std::pair<uint32_t, uint32_t>>>& log) {
    // Seeding again here gives both runs the same shapes; without it the second would go on from
    // where the first stopped.
    rng.seed(7);
    CollisionSpace space;
    std::vector<ProxyId> ids;
    std::vector<Shape> shapes;
    for (int i = 0; i < 400; ++i) {
      Desc d;
      d.shape = randomShape(i);
      // With triggers only, each overlap is a contact, so the brute force needs no rules about
      // solids.
      d.trigger = true;
      shapes.push_back(d.shape);
      ids.push_back(space.add(d));
    }
    for (int s = 0; s < 3; ++s) {
      for (size_t i = 0; i < ids.size(); ++i) {
        shapes[i] = randomShape(int(i));
        space.setShape(ids[i], shapes[i]);
      }
      space.step();
      std::set<std::pair<uint32_t, uint32_t>> expected, got;
      std::vector<Aabb> bounds;
      for (auto& sh : shapes) bounds.push_back(sh.bounds());
      // Going through pairs with i < j gives each pair once, older volume first, which is the
      // order the space reports.
      for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
          if (bounds[i].overlaps(bounds[j]) && overlaps(shapes[i], shapes[j]))
            expected.emplace(uint32_t(i), uint32_t(j));
      // each step after the first, every contact of this step is new or continuing
      size_t entered = space.entered().size();
      for (auto p : space.entered()) {
        // Ids are turned back into positions in the list, so they can be compared with the indices
        // of the brute-force loop.
        auto ia = std::find(ids.begin(), ids.end(), p.a) - ids.begin();
        auto ib = std::find(ids.begin(), ids.end(), p.b) - ids.begin();
        EXPECT_LT(ia, ib) << "older volume first";
        EXPECT_TRUE(got.emplace(uint32_t(ia), uint32_t(ib)).second) << "pair reported twice";
      }
      // The entered list lacks contacts that go on from the step before, so the total is checked
      // by count, and each new pair is only looked up in the expected set.
      EXPECT_EQ(space.contactCount(), expected.size());
      for (auto& p : got) EXPECT_TRUE(expected.count(p)) << p.first << "," << p.second;
      EXPECT_LE(entered, expected.size());
      log.push_back(got);
      // ray casts agree with testing every shape
      for (int r = 0; r < 20; ++r) {
        vec3 o(pos(rng), pos(rng), 0), d = glm::normalize(vec3(unit(rng), unit(rng), unit(rng)));
        float best = INFINITY;
        size_t bestI = SIZE_MAX;
        vec3 n;
        for (size_t i = 0; i < shapes.size(); ++i) {
          // The best distance so far is passed as the limit, and a negative result counts as a
          // miss.
          float t = raycast(shapes[i], o, d, best, n);
          if (t >= 0 && t < best) {
            best = t;
            bestI = i;
          }
        }
        auto hit = space.raycast(o, d, INFINITY);
        ASSERT_EQ(bool(hit), bestI != SIZE_MAX);
        if (hit) {
          // Only the distance is compared, not which volume was hit, so two surfaces at the same
          // distance cannot fail the check.
          EXPECT_NEAR(hit->distance, best, 1e-4f);
        }
      }
    }
  };
  std::vector<std::set<std::pair<uint32_t, uint32_t>>> first, second;
  run(first);
  run(second);
  EXPECT_EQ(first, second);
}

// Mixes layers with different rules and keeps a running set of contacts from the reported enters
// and exits. After each step that set must equal what a loop over all pairs finds, in a crowded
// scene and in a very sparse one.
TEST(SpaceCrowd, KindsThatOnlyMeetOthersAgreeWithBruteForce) {
  // shots that ignore shots, static targets, enemies that meet each other and dynamic solids:
  // shots and targets then stay out of the grid and look up cells instead. Dense and hashed
  // grids (a tight and a wide spread), shots bigger than a cell, and a floor too big for cells.
  constexpr int kShot = 1, kTarget = 2, kEnemy = 3, kRock = 4;
  for (float spread : {12.f, 600.f}) {
    SCOPED_TRACE(spread);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-spread, spread), unit(0, 1);
    LayerMatrix m;
    // Shots make up 7 of every 10 volumes, so this one switch removes the bulk of the possible
    // pairs.
    m.set(kShot, kShot, false);
    // Targets are static solids, so they do not meet each other either; only shots and rocks can
    // meet them.
    m.set(kTarget, kEnemy, false);
    CollisionSpace space;
    space.setLayerMatrix(m);
    struct Item {
      Desc d;
      ProxyId id;
    };
    std::vector<Item> items;
    auto place = [&](int k) {
      vec3 p(pos(rng), pos(rng), pos(rng) * 0.3f);
      switch (k % 10) {
        case 0:
          return Shape::sphere(p, 0.5f + unit(rng) * 2.f);  // target
        case 1:
          return Shape::box(p, vec3(0.4f + unit(rng)), quat(1, 0, 0, 0));  // enemy
        case 2:
          return Shape::sphere(p, 0.3f + unit(rng));  // rock
        case 3:
          return Shape::sphere(p, 1.5f + unit(rng) * 3.f);  // a shot bigger than a cell
        default:
          return Shape::sphere(p, 0.1f + unit(rng) * 0.3f);  // shot
      }
    };
    for (int i = 0; i < 600; ++i) {
      Desc d;
      d.shape = place(i);
      // This must follow the same split as place(), because the shape depends on i % 10 as well.
      // Case 3 has no branch of its own here: the big sphere is a shot like the rest.
      switch (i % 10) {
        case 0:
          d.layer = kTarget;
          break;
        case 1:
          d.layer = kEnemy, d.trigger = true;
          break;
        case 2:
          d.layer = kRock, d.dynamic = true;
          break;
        default:
          d.layer = kShot, d.trigger = true;
          break;
      }
      items.push_back({d, space.add(d)});
    }
    Desc floor;
    // The half size is twice the spread, so the floor extends well beyond all the positions that
    // are drawn.
    floor.shape = Shape::box({0, 0, -2}, vec3(spread * 2, spread * 2, 1), quat(1, 0, 0, 0));
    floor.layer = kTarget;
    items.push_back({floor, space.add(floor)});

    // This set lives across the steps. A missed exit or enter therefore shows up in the comparison
    // of that step and stays wrong afterwards.
    std::set<std::pair<ProxyId, ProxyId>> contacts;
    for (int s = 0; s < 4; ++s) {
      // The bound stops one short, so the floor, added last, stays in place.
      for (size_t i = 0; i + 1 < items.size(); ++i) {
        items[i].d.shape = place(int(i));
        space.setShape(items[i].id, items[i].d.shape);
      }
      space.step();
      // Exits are taken out and enters put in, which turns the changes of one step into the full
      // set of current contacts.
      for (auto p : space.exited()) contacts.erase({p.a, p.b});
      for (auto p : space.entered())
        EXPECT_TRUE(contacts.emplace(p.a, p.b).second) << "entered twice";
      std::set<std::pair<ProxyId, ProxyId>> expected;
      size_t pushes = 0;
      for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
          const Desc &a = items[i].d, &b = items[j].d;
          // Layers come first: a pair the matrix keeps apart gives neither a contact nor a push.
          if (!m.meets(a.layer, b.layer) || !overlaps(a.shape, b.shape)) continue;
          // A trigger on either side makes the pair a contact even if the other is dynamic.
          // Without one, a dynamic solid makes it a push, and two static solids give nothing.
          if (a.trigger || b.trigger)
            expected.emplace(items[i].id, items[j].id);
          else if (a.dynamic || b.dynamic)
            ++pushes;
        }
      EXPECT_EQ(contacts, expected) << "step " << s;
      EXPECT_EQ(space.contactCount(), expected.size());
      // The count covers all solid pairs that overlap now, not just new ones, so a push is listed
      // in each step for as long as the overlap lasts.
      EXPECT_EQ(space.pushes().size(), pushes) << "step " << s;
    }
  }
}
