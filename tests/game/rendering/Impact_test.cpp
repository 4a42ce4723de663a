// What a blast does beyond its particles: the camera's shake, the screen's flash and the slowed
// clock, each as the player's "Reduce motion" choice allows, and the clock handed back whole.
#include "engine/core/Clock.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "game/play/Settings.h"
#include "game/rendering/Blast.h"
#include "game/rendering/CameraShake.h"
#include "game/rendering/ScreenFlash.h"
#include "game/rendering/ShotPalette.h"
#include "tests/game/StageFixture.h"

#include <algorithm>

using namespace engine;
using shmup::Blast;
using shmup::CameraShake;
using shmup::ScreenFlash;

namespace {

struct Impact : ::testing::Test, stagetest::StageWorld {
  /// A camera, a canvas with the stage's flash, and a blast of the given fields.
  void scene(const std::string& blastFields) {
    load(R"({"objects": [
      {"name": "Camera", "position": [0, 23, -3], "rotation": [80, 0, 0],
       "components": [{"type": "Camera", "main": true}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Flash", "components": [{"type": "RectNode"},
          {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": false},
          {"type": "ScreenFlash"}]}]},
      {"name": "Blast", "components": [{"type": "Blast", )" +
         blastFields + "}]}]}");
  }
  vec3 cameraAt() { return find("Camera").node().position(); }
  ScreenFlash& flash() { return get<ScreenFlash>("Canvas/Flash"); }
  ui::Image& flashImage() { return get<ui::Image>("Canvas/Flash"); }
};

TEST_F(Impact, ShakeAndFlashAreOffUnderReduceMotionTheSlowedClockIsNot) {
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
    shmup::settings::setReduceMotion(reduce);
    world.unloadScene();
    scene(R"("shake": 0.5, "shakeDuration": 0.5, "flashColor": [1, 0.2, 0.1, 0.6],
             "flashDuration": 0.3, "slowTimeScale": 0.3, "slowSeconds": 0.6)");
    const vec3 rest = cameraAt();
    float moved = 0, lit = 0, slowest = 1;
    for (int i = 0; i < 90; ++i) {
      frames(1);
      moved = std::max(moved, glm::distance(cameraAt(), rest));
      lit = std::max(lit, flashImage().enabled() ? flashImage().alpha() : 0.f);
      slowest = std::min(slowest, world.clock().timeScale());
    }
    if (reduce) {
      EXPECT_EQ(moved, 0.f);
      EXPECT_EQ(lit, 0.f);
    } else {
      EXPECT_GT(moved, 0.1f);
      EXPECT_GT(lit, 0.4f);
    }
    EXPECT_FLOAT_EQ(slowest, 0.3f);
    // all over after a second and a half: the camera where it was, the screen dark, full speed
    EXPECT_LT(glm::distance(cameraAt(), rest), 1e-4f);
    EXPECT_EQ(flash().strength(), 0.f);
    EXPECT_FALSE(flashImage().enabled());
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 1.f);

    // the shake the boss's death clip calls by name obeys the same choice
    CameraShake* shake = CameraShake::ofScene(world);
    ASSERT_NE(shake, nullptr);
    shake->Shake();
    EXPECT_EQ(shake->shaking(), !reduce);
    frames(60);
    EXPECT_LT(glm::distance(cameraAt(), rest), 1e-4f);
  }
  shmup::settings::setReduceMotion(false);
}

TEST_F(Impact, AStrongerShakeOrFlashUnderWayIsNotCutShortByAWeakerOne) {
  scene(R"("shake": 0)");
  frames(1);
  CameraShake& shake = *CameraShake::ofScene(world);
  shake.Strike(0.8f, 1.f);
  frames(6);
  shake.Strike(0.1f, 0.2f);  // weaker: the strong one goes on past the weak one's end
  frames(20);
  EXPECT_TRUE(shake.shaking());
  flash().Flash({1, 1, 1, 0.8f}, 1.f);
  flash().Flash({1, 0, 0, 0.2f}, 0.1f);
  frames(12);
  EXPECT_GT(flash().strength(), 0.5f);
  EXPECT_GT(flashImage().getColor().g, 0.9f);  // still the white one
}

TEST_F(Impact, APauseOrRestartDuringTheSlowedClockKeepsTheClockItSet) {
  struct Case {
    const char* name;
    float setTo;  // what the pause or restart sets, a few frames into the slow
  };
  for (Case c : {Case{"pause", 0.f}, Case{"restart", 1.f}}) {
    SCOPED_TRACE(c.name);
    world.clock().setTimeScale(1);
    world.unloadScene();
    scene(R"("slowTimeScale": 0.25, "slowSeconds": 1)");
    frames(5);
    ASSERT_TRUE(get<Blast>("Blast").slowing());
    world.clock().setTimeScale(c.setTo);
    frames(90);
    EXPECT_FLOAT_EQ(world.clock().timeScale(), c.setTo);
    EXPECT_FALSE(get<Blast>("Blast").slowing());
  }
  // a blast that goes while it slows hands the clock back at once; a paused clock is not slowed
  world.clock().setTimeScale(1);
  world.unloadScene();
  scene(R"("slowTimeScale": 0.25, "slowSeconds": 5)");
  frames(3);
  world.destroy(find("Blast"));
  frames(1);
  EXPECT_FLOAT_EQ(world.clock().timeScale(), 1.f);
  world.clock().setTimeScale(0);
  world.unloadScene();
  scene(R"("slowTimeScale": 0.25, "slowSeconds": 1)");
  frames(3);
  EXPECT_FLOAT_EQ(world.clock().timeScale(), 0.f);
  EXPECT_FALSE(get<Blast>("Blast").slowing());
}

TEST_F(Impact, TheSecondShotPaletteTellsFriendFromFoeAlongBlueYellowAndSwitchesBackWhole) {
  Material* mine = Material::findAsset("PlayerBullet");
  Material* theirs = Material::findAsset("EnemyShotGlow");
  ASSERT_TRUE(mine && theirs);
  const Color ownMine = mine->getColor("_Color"), ownTheirs = theirs->getColor("_Color");
  for (bool second : {true, true, false}) {  // twice on: the own colours are not lost
    shmup::settings::setShotPalette(second);
    world.unloadScene();
    load(R"({"objects": [{"name": "P", "components": [{"type": "ShotPalette"}]}]})");
    frames(1);
    const Color a = mine->getColor("_Color"), b = theirs->getColor("_Color");
    if (second) {
      EXPECT_GT(a.b, a.r + 0.3f);  // the player's blue
      EXPECT_LT(b.b, 0.3f);        // the enemy's yellow or orange
      EXPECT_GT(b.r + b.g, 1.5f);
    } else {
      EXPECT_EQ(a, ownMine);
      EXPECT_EQ(b, ownTheirs);
    }
  }
}

}  // namespace
