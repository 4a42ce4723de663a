// Waypoint routes: legs at each waypoint's speed, waits on arrival, the three ways a route
// ends, turning before moving, and a route too short to follow.
#include "../StageFixture.h"
#include "engine/time/Time.h"
#include "game/enemies/FollowWaypoints.h"

#include <glm/geometric.hpp>

using namespace stagetest;
using shmup::FollowWaypoints;

namespace {

struct Route : FileStage {
  /// A follower on three waypoints along +x, 2 apart, at 10 units a second (0.2 s a leg);
  /// `extra` goes into the follower's fields, `wait1` is waypoint 1's pause.
  void loadRoute(const std::string& cycle, float wait1 = 0, const std::string& extra = "",
                 const std::string& legFields = "") {
    auto wp = [&](int i, float pause) {
      return R"({"name": "W)" + std::to_string(i) + R"(", "position": [)" + std::to_string(2 * i) +
             R"(, 0, 0], "rotation": [0, 90, 0], "components": [{"type": "WaypointInfo", "moveSpeed": 10, "pause": )" +
             std::to_string(pause) + legFields + "}]}";
    };
    loadScene(
        R"({"name": "Manager", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing"}]},
      )" +
        wp(0, 0) + "," + wp(1, wait1) + "," + wp(2, 0) + R"(,
      {"name": "Pivot"},
      {"name": "Follower", "position": [0, 0, 5], "components": [{"type": "FollowWaypoints",
        "cameraPivot": "Pivot", "waypoints": ["W0", "W1", "W2"], "cycle_selected": ")" +
        cycle + "\"" + extra + "}]}");
    follower = &get<FollowWaypoints>("Follower");
  }
  float x() { return find("Follower").node().position().x; }
  FollowWaypoints* follower = nullptr;
};

TEST(RouteCycles, EachCycleEndsTheRouteItsOwnWay) {
  struct Row {
    const char* cycle;
    float xAfterHalfASecond;  // where it stands 0.5 s in (the route's end is reached at 0.4 s)
    bool stop, backward;
  };
  for (Row r : {Row{"Once", 4, true, false}, Row{"restartFromZero", 1, false, false},
                Row{"pingPong", 3, false, true}}) {
    Route t;
    t.loadRoute(r.cycle);
    EXPECT_EQ(t.x(), 0.f) << r.cycle << ": it starts on the first waypoint";
    t.frames(30);
    EXPECT_NEAR(t.x(), r.xAfterHalfASecond, 0.25f) << r.cycle;
    EXPECT_EQ(t.follower->stop, r.stop) << r.cycle;
    EXPECT_EQ(t.follower->backward, r.backward) << r.cycle;
  }
}

TEST(RouteCycles, OnceHaltsWithinATenthOfTheEndUntilReset) {
  Route t;
  t.loadRoute("Once");
  t.frames(120);
  EXPECT_TRUE(t.follower->stop);
  EXPECT_LE(std::abs(t.x() - 4), 0.1f);
  t.follower->Reset();
  EXPECT_EQ(t.x(), 0.f);
  EXPECT_FALSE(t.follower->stop);
  EXPECT_EQ(t.follower->nextWaypoint, 1);
}

TEST(RouteCycles, APingPongRouteComesBackToTheFirstWaypointAndGoesForwardAgain) {
  Route t;
  t.loadRoute("pingPong");
  bool wasBackward = false;
  int turns = 0;
  for (int f = 0; f < 60; ++f) {
    t.frames(1);
    if (wasBackward && !t.follower->backward) {
      ++turns;
      EXPECT_EQ(t.x(), 0.f) << "put exactly on the first waypoint as it turns forward";
      EXPECT_EQ(t.follower->nextWaypoint, 1);
    }
    wasBackward = t.follower->backward;
  }
  EXPECT_EQ(turns, 1);
}

TEST(RouteWaits, AWaitHoldsTheFollowerForItsSecondsOfScaledTime) {
  Route t;
  t.loadRoute("Once", 2);
  t.frames(30);  // at waypoint 1 since about 0.2 s
  EXPECT_TRUE(t.follower->pause);
  EXPECT_NEAR(t.x(), 2, 0.1f);
  engine::Time::setTimeScale(0);  // a paused game extends the wait
  t.frames(120);
  engine::Time::setTimeScale(1);
  t.frames(90);  // 2.0 s of game time in all
  EXPECT_NEAR(t.x(), 2, 0.1f);
  EXPECT_TRUE(t.follower->pause);
  t.frames(30);
  EXPECT_FALSE(t.follower->pause);
  EXPECT_GT(t.x(), 2.5f);
}

TEST(RouteTurning, WaitingForTheTurnHoldsStillUntilWithinADegreeAndTheSettingsTurnThePivot) {
  Route t;
  t.loadRoute(
      "Once", 0, "",
      R"(, "rotateToward": true, "rotateSpeed": 3.14159, "waitRotationEndBeforeMove": true)");
  t.frames(1);  // started facing along its route, as the first waypoint does
  // turned away from the route: it turns before it moves on
  t.find("Follower").node().setRotation(engine::lookRotation({-1, 0, 0.001f}));
  const float x0 = t.x();
  t.frames(1);
  EXPECT_FALSE(t.follower->canMove);
  EXPECT_EQ(t.x(), x0);
  t.frames(60);  // half a turn at pi a second takes a second
  EXPECT_TRUE(t.follower->canMove);
  EXPECT_GT(t.x(), x0);
  EXPECT_GT(glm::dot(t.find("Follower").node().forward(), engine::vec3(1, 0, 0)), 0.99f);
  EXPECT_GT(glm::dot(t.find("Pivot").node().forward(), engine::vec3(1, 0, 0)), 0.99f)
      << "the camera pivot looks where the follower looks";
}

TEST(RouteContent, AFollowerWithFewerThanTwoWaypointsIsAContentError) {
  Route t;
  EXPECT_THROW(
      t.loadScene(
          R"({"name": "W0"}, {"name": "F", "components": [{"type": "FollowWaypoints", "waypoints": []}]})"),
      engine::ContentError);
}

}  // namespace

// The shipped stages scroll their scenery on the stage manager's own follower, and a restart
// puts it back at the start of its route.
TEST(StageRoute, TheShippedStagesScrollOnTheirFollowerAndARestartTakesItBackToTheStart) {
  for (const char* scene : {"WaveStage", "BossStage"}) {
    SCOPED_TRACE(scene);
    StageWorld s;
    std::ifstream in(shippedContent() + "/scenes/" + scene + ".json");
    ASSERT_TRUE(in) << scene;
    engine::log::Capture log;
    engine::buildObjects(s.world, engine::Json::parse(in), std::string(scene) + ".json");
    shmup::SceneManager& manager = s.get<shmup::SceneManager>("Manager");
    s.frames(1);
    EXPECT_FALSE(log.contains("no path follower"));
    auto& follower = s.get<FollowWaypoints>("Stage/Scenery");
    ASSERT_EQ(manager.followWaypoints.get(), &follower);
    const engine::vec3 start = s.find("Stage/Route/Start").node().position();
    manager.currentSceneStatus = shmup::SceneStatus::Playing;
    s.frames(120);
    EXPECT_LT(s.find("Stage/Scenery").node().position().z, start.z - 1) << "it scrolls";
    manager.Restart();
    EXPECT_LT(glm::distance(s.find("Stage/Scenery").node().position(), start), 1e-4f);
    EXPECT_EQ(follower.nextWaypoint, 1);
    EXPECT_FALSE(follower.stop);
  }
}
