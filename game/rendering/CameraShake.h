/// CameraShake: shakes the scene's main camera for a moment, as a blast worth feeling does.
/// `Shake()` is meant for animation events (a boss's death clip calls it at its blasts); each
/// call starts the shake over at full strength, and the camera is put back where it was.
/// `Strike` is a blast's: the stronger of the shake under way and the new one goes on. While
/// the player asked for less motion (settings::reduceMotion) neither moves the camera.
///
///   CameraShake::ofScene(world).Strike(0.4f, 0.5f);  // the scene's shake, one made if none
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {
class World;
}

namespace shmup {

class CameraShake : public engine::Behaviour {
  ENGINE_COMPONENT(CameraShake, engine::Behaviour)
 public:
  float amplitude = 0.6f;  // world units at the start, fading to none
  float duration = 0.6f;   // seconds
  float frequency = 24;    // shakes a second

  void Shake();
  /// A shake of `strength` world units fading over `seconds`, unless a stronger one is under way.
  void Strike(float strength, float seconds);
  /// Whether the camera is being shaken now.
  bool shaking() const { return left_ > 0; }

  /// The first running shake of the world; without one, a shake put on the main camera's
  /// object (nullptr only when the world has no main camera).
  static CameraShake* ofScene(engine::World& world);

  void onLateFrame() override;
  void onDisable() override;

 private:
  void settle();
  engine::Ref<engine::Node> camera_;
  engine::vec3 offset_{0};  // what the shake added to the camera's local position
  float left_ = 0;          // seconds of shaking to come
  float strength_ = 0;      // at the start of the shake under way
  float length_ = 0;        // its whole length, seconds
};

}  // namespace shmup
