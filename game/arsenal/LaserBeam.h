/// LaserBeam: a ray-cast beam of fixed maximum length that stops at the first volume in its way
/// (bullets and touch-to-collect bonuses excepted) and harms on a shared 0.1 s tick. It runs at
/// the arsenal's request, always on, or on its own pause, warning and emission cycle.
#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Type.h"
#include "game/arsenal/ReusableWeapon.h"

#include <cstdint>
#include <vector>

namespace engine {
class LineRenderer;
}

namespace shmup {

enum class EmissionBehavior : int32_t { alwaysOn = 0, intermittent = 1, atRequest = 2 };
inline engine::EnumDesc describeEnum(EmissionBehavior*) {
  return {{"alwaysOn", 0}, {"intermittent", 1}, {"atRequest", 2}};
}

class LaserBeam : public ReusableWeapon {
  ENGINE_COMPONENT(LaserBeam, ReusableWeapon)
 public:
  struct Ray {
    ENGINE_RECORD(Ray)
    engine::vec3 origin{0};
    engine::vec3 direction{0, 0, 1};
  };
  /// What one ray's cast met this frame; `hit` false when it met nothing.
  struct Hit {
    ENGINE_RECORD(Hit)
    bool hit = false;
    float distance = 0;
    engine::vec3 point{0};
    engine::Ref<engine::Node> node;
    engine::Ref<engine::Volume> volume;
  };

  float laserLength = 0;
  std::vector<engine::Ref<engine::Node>> raycastStartPoints;
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<Ray> rays;
  std::vector<Hit> hits;
  engine::Ref<engine::Node> sparksPosition;
  EmissionBehavior emissionBehavior = EmissionBehavior::atRequest;
  float pauseDuration = 0;
  float pauseCount = 0;
  float warningFxDuration = 0;
  float warningFxCount = 0;
  engine::Ref<engine::SceneObject> warningFx;
  bool warningFxOn = false;
  float emissionDuration = 0;
  float emissionCount = 0;
  float frequence = 0.1f;
  float lastHit = 0;

  /// Every layer but 10.
  static constexpr int kLayerMask = -1025;

  void onCreate() override;
  void onDisable() override;
  void onStart() override;
  void onFrame() override;
  /// A beam harms only through its rays, never by a volume it may carry.
  void onTrigger(engine::Volume&) override {}
  void VisualEffectON(bool showNow);
  void LaserShot();

  std::string contentError() const;

 private:
  /// Casts ray i and keeps what it met in hits[i].
  Hit& cast(size_t i, float length);
};

}  // namespace shmup
