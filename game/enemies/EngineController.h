/// EngineController: an engine glow that brightens while the W key is held and fades when it is
/// let go, written to the engine particles' own materials.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace shmup {

class EngineController : public engine::Behaviour {
  ENGINE_COMPONENT(EngineController, engine::Behaviour)
 public:
  static constexpr float SpeedIntencity = 1.0f;
  std::vector<engine::Ref<engine::ParticleSystem>> EngineParticleSystems;
  std::vector<float> MaxParticleSystemsAlpha;
  /// The systems whose own material instances carry the glow; held by handle, so a system
  /// that goes is skipped rather than written through a stale pointer.
  std::vector<engine::Ref<engine::ParticleSystem>> _enginePsMaterials;
  float _speed = 0;
  bool _isButtonHold = false;

  void onCreate() override;
  void onFrame() override;

  std::string contentError() const;

 private:
  void UpdateColors();
};

}  // namespace shmup
