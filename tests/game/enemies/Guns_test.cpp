// Enemy guns: the blast rhythm on the stage clock, arming late, groups, spreads and the
// muzzle flash.
#include "../StageFixture.h"
#include "engine/time/Time.h"
#include "game/enemies/Emitter.h"
#include "game/enemies/EmitterGroup.h"

#include <glm/geometric.hpp>

using namespace stagetest;
using shmup::Emitter;

namespace {

// Loads a scene from JSON text holding one stage manager and the guns under test, then steps it
// frame by frame. Shots are detected by counting objects named Shot. The template has no
// components that could remove a shot, so counts add up over a whole test.
struct Guns : FileStage {
  Guns() { writeTemplate("Shot", R"({"name": "Shot", "tag": "Bullet"})"); }
  // The objects text is pasted after the manager and a comma, so it must hold at least one JSON
  // object, several being separated by commas, with no enclosing brackets.
  void loadGuns(const std::string& objects, const std::string& status = "Playing") {
    loadScene(
        R"({"name": "Manager", "components": [{"type": "SceneManager", "initialSceneStatus": ")" +
        status + R"("}]}, )" + objects);
  }
  /// Stage-clock times of the shots fired over `n` frames.
  std::vector<double> shotTimes(int n) {
    std::vector<double> at;
    for (int f = 0; f < n; ++f) {
      // A rise in the count dates the new shots to the frame just run; two in one frame give the
      // same time twice.
      int before = countNamed("Shot");
      frames(1);
      for (int k = before; k < countNamed("Shot"); ++k) at.push_back(engine::Time::stageTime());
    }
    return at;
  }
};

// The yaw of 90 degrees turns the gun's heading from +z to +x, the direction the rhythm test
// expects of its shots.
const char* kGun = R"({"name": "Gun", "position": [1, 0, 2], "rotation": [0, 90, 0],
    "components": [{"type": "Emitter", "bullet": "Shot", "blastLeght": 3, "blastFrequency": 0.2,
                    "pauseBetweenBlasts": 1, "canShot": true, "shotWhiffFx": "Gun/Flash"}],
    "children": [{"name": "Flash", "active": false}]})";

TEST(GunRhythm, ThreeShotsApartByTheFrequencyThenThePauseAndOneFrame) {
  Guns t;
  t.loadGuns(kGun);
  std::vector<double> at = t.shotTimes(int(3.5 * 60));
  ASSERT_GE(at.size(), 6u) << ::testing::PrintToString(at);
  // With three shots to a blast, indices 0 to 2 are the first blast and 3 to 5 the second. Index 3
  // is left out because its gap spans the pause.
  for (int i : {1, 2, 4, 5}) EXPECT_NEAR(at[i] - at[i - 1], 0.2, 1.5 * kDt) << i;
  // the gun notices the full blast one interval after its last shot, pauses, opens the next
  // blast and fires on the frame after: about 1.2 s, each strict comparison costing a frame
  EXPECT_GT(at[3] - at[2], 0.2 + 1 + kDt);
  EXPECT_LT(at[3] - at[2], 0.2 + 1 + 3.5 * kDt);
  // spreads of 0: every shot leaves from the gun's own place along its heading
  t.scratch.clear();
  t.world.findAllWithTag("Bullet", t.scratch);
  for (engine::SceneObject* s : t.scratch) {
    EXPECT_LT(glm::distance(s->node().position(), engine::vec3(1, 0, 2)), 1e-5f);
    EXPECT_GT(glm::dot(s->node().forward(), engine::vec3(1, 0, 0)), 0.9999f);
  }
}

TEST(GunRhythm, TheMuzzleFlashStaysOnUntilAQuarterSecondAfterTheLastShot) {
  Guns t;
  t.loadGuns(kGun);
  t.get<Emitter>("Gun").blastLeght = 2;
  auto& flash = t.find("Gun/Flash");
  // 20 frames are a third of a second: enough for both shots, too short for the next blast after
  // its 1 s pause.
  std::vector<double> at = t.shotTimes(20);  // two shots, 0.2 apart
  ASSERT_EQ(at.size(), 2u);
  EXPECT_TRUE(flash.activeSelf());
  // This stops about 0.2 s after the second shot and 0.4 s after the first, so a switch-off timed
  // from the first shot would already have happened. The 12 frames below add another 0.2 s,
  // passing the quarter second.
  t.frames(static_cast<int>((at[1] + 0.2 - engine::Time::stageTime()) * 60));
  EXPECT_TRUE(flash.activeSelf()) << "the second shot re-armed the switch-off";
  t.frames(12);
  EXPECT_FALSE(flash.activeSelf());
}

TEST(GunArming, AGunArmedLateFiresAtOnceAndAGroupWithinTwoFrames) {
  Guns t;
  t.loadGuns(
      R"({"name": "Gun", "components": [{"type": "Emitter", "bullet": "Shot", "blastLeght": 3,
                  "blastFrequency": 0.2, "pauseBetweenBlasts": 1, "firstShotDelay": 5}]},
               {"name": "Group", "components": [{"type": "EmitterGroup", "bullet": "Shot", "blastLeght": 2,
                  "blastFrequency": 9, "pauseBetweenBlasts": 1}],
                "children": [{"name": "A", "components": [{"type": "Emitter", "blastFrequency": 0.5}]},
                             {"name": "B", "components": [{"type": "Emitter", "blastFrequency": 0.5}]}]})");
  t.frames(120);
  EXPECT_EQ(t.countNamed("Shot"), 0) << "unarmed guns never fire";
  // Only 2 s have passed, so the 5 s firstShotDelay does not hold back a gun armed by this call.
  t.get<Emitter>("Gun").EnableGunshot(true);
  t.frames(1);
  EXPECT_EQ(t.countNamed("Shot"), 1) << "its next shot was due long ago";

  auto& group = t.get<shmup::EmitterGroup>("Group");
  EXPECT_EQ(group.emitters, 2);
  EXPECT_EQ(t.get<Emitter>("Group/A").blastLeght, 2) << "the group's settings reached its guns";
  EXPECT_EQ(t.get<Emitter>("Group/A").blastFrequency, 0.5f) << "but not its frequency";
  group.Shot();
  t.frames(2);
  // One shot from Gun plus one from each of the group's two guns. Two frames are far shorter than
  // Gun's 0.2 s interval, so it cannot add a second.
  EXPECT_EQ(t.countNamed("Shot"), 3);
}

TEST(GunStatus, NoShotWhileTheStageIsNotPlayedAndTheDueShotGoesOnTheFirstFrameOfPlay) {
  Guns t;
  t.loadGuns(kGun, "WaitingStart");
  t.frames(120);
  EXPECT_EQ(t.countNamed("Shot"), 0);
  t.get<shmup::SceneManager>("Manager").currentSceneStatus = shmup::SceneStatus::Playing;
  t.frames(1);
  EXPECT_EQ(t.countNamed("Shot"), 0) << "the first frame opens the blast";
  t.frames(1);
  EXPECT_EQ(t.countNamed("Shot"), 1);
}

TEST(GunOnce, ABlastOnlyOnceGunSwitchesItselfOffAndAGroupResetBringsItBack) {
  Guns t;
  t.loadGuns(
      R"({"name": "Group", "components": [{"type": "EmitterGroup", "bullet": "Shot", "blastLeght": 2,
                  "pauseBetweenBlasts": 0.5, "canShot": true, "blastOnlyOnce": true}],
                "children": [{"name": "A", "components": [{"type": "Emitter", "blastFrequency": 0.1}]}]})");
  // A blast and its pause take about 0.7 s, so in these 2 s a repeating gun would fire well over
  // two shots.
  t.frames(120);
  EXPECT_EQ(t.countNamed("Shot"), 2);
  EXPECT_FALSE(t.find("Group/A").activeSelf());
  t.get<shmup::EmitterGroup>("Group").ResetMe();
  // Checked before another frame runs: the reset itself switches the gun's object back on.
  EXPECT_TRUE(t.find("Group/A").activeSelf());
  t.frames(120);
  EXPECT_EQ(t.countNamed("Shot"), 4) << "one more blast per reset";
  EXPECT_FALSE(t.find("Group/A").activeSelf());
}

}  // namespace
