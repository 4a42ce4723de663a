/// StagePilot: the game's own pilot for --autopilot, the title screen's demo and soak runs. It
/// plays a stage as a player would, through the input alone: it presses the start screen's
/// START, steers to the safest spot within reach (looking a moment ahead along the flight of
/// every hostile shot and ship near it), lines up under enemies, flies into the boss trigger to
/// open the fight and then lines up under the boss's elements, holds fire, taps the secondary
/// weapon, picks up bonuses when that is safe, and presses the win and game-over screens'
/// restart (known by its caption; else the first button). It reads the stage through the
/// world's stage service and the typed components of the ship, and the collision layers by
/// their names, so it flies every stage scene; it reads nothing but the world, so the same run
/// with the same seed plays the same.
#pragma once

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/play/SceneStatus.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
class SceneObject;
class Volume;
namespace ui {
class TouchStick;
}
}  // namespace engine

namespace shmup {

class SceneManager;
class PlayerController;
class Arsenal;
class LaserBeam;

class StagePilot : public engine::InputBackend {
 public:
  void poll(engine::Input& input, int64_t frame, double unscaledTime) override;

  // how it flies: the defaults suit a ship of about half a unit among shots of a fifth
  float senseRadius = 10;    // hostiles nearer than this are weighed for dodging
  int maxThreats = 96;       // at most this many of them, the nearest
  float seekRadius = 40;     // enemies to line up under, and bonuses, are looked for this far
  float lookAhead = 0.7f;    // seconds of flight weighed ahead
  float shipRadius = 0.5f;   // at least; the ship's own volumes may be wider
  float touchMargin = 0.2f;  // nearer than this to a threat counts as being hit
  float safeGap = 0.7f;      // wanted clearance between the ship and a threat
  float homeDepth = 6;       // how far below its target it likes to fly
  float menuDelay = 1.5f;    // seconds a screen is shown before its button is pressed
  float endDelay = 4;        // the same for the win and game-over screens
  float secondaryEvery = 4;  // seconds between uses of the secondary weapon
  float secondaryHold = 0.4f;
  float giveUpAfter = 8;  // seconds on one enemy that does not go down before leaving it

  /// How dangerous the move it chose in the last frame looked (0: nothing near).
  float lastDanger() const { return danger_; }

 private:
  struct Seen {
    engine::Handle volume;
    engine::vec3 centre;
  };
  struct Threat {
    engine::vec2 min, max;  // its footprint on the play plane, relative to the scroll root
    engine::vec2 velocity;
  };
  struct Ignored {
    engine::Handle volume;
    double until;
  };
  struct Found {
    engine::Ref<SceneManager> manager;
    engine::Ref<PlayerController> controller;
    engine::Ref<Arsenal> arsenal;
    engine::Ref<engine::SceneObject> start, win, gameOver;
    engine::Ref<engine::Node> root;
    engine::Ref<engine::ui::TouchStick> stick;
  };

  bool findStage(engine::World& world);
  void findLasers(engine::World& world);
  void senseLasers(engine::vec2 at, engine::vec3 rootAt);
  void pressScreens(engine::Input& input, SceneStatus status, double now);
  void fly(engine::Input& input, double now);
  void sense(engine::World& world, engine::vec3 ship, engine::vec3 rootAt, float dt);
  float danger(engine::vec2 from, engine::vec2 direction, float reach) const;
  bool bossTriggerInView(engine::vec2 boxMin, engine::vec2 boxMax, engine::vec3 rootAt,
                         engine::vec2 at, engine::vec2& out) const;
  void press(engine::Input& input, engine::SceneObject& screen, double now);
  void letGo(engine::Input& input);

  Found stage_;
  int64_t lastSearch_ = -1000;
  int hostileMask_ = 0, bonusMask_ = 0, boundsMask_ = 0, enemyMask_ = 0;
  bool masksRead_ = false;

  std::vector<engine::Volume*> found_;
  std::vector<engine::Ref<LaserBeam>> lasers_;
  int64_t lastLaserSearch_ = -1000;
  std::vector<Seen> seen_, seenBefore_;
  std::vector<Threat> threats_;
  std::vector<Ignored> ignored_;
  engine::Handle target_;
  double targetSince_ = 0;
  double lastSenseTime_ = -1;

  bool flying_ = false, fireHeld_ = false, secondaryHeld_ = false;
  double screenSince_ = -1, lastSecondary_ = 0;
  SceneStatus lastStatus_ = SceneStatus::WaitingStart;
  bool statusSeen_ = false;
  bool pointerDown_ = false, fingerDown_ = false;
  engine::vec2 finger_{0};
  double fingerSince_ = 0;
  engine::vec2 steer_{0};
  float danger_ = 0, speed_ = 8, hitRadius_ = 0.5f;
};

/// Registers the pilot as the one --autopilot and the title's demo fly with.
void registerStagePilot();

}  // namespace shmup
