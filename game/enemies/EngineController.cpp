// The engine glow: W held raises it, released lowers it, one alpha cap per particle system.
#include "game/enemies/EngineController.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"

#include <fmt/format.h>

#include <algorithm>

namespace shmup {

void EngineController::describe(engine::Describe<EngineController>& d) {
  d.property(
       "SpeedIntencity", [](EngineController&) { return SpeedIntencity; },
       [](EngineController&, float) {})
      .field("EngineParticleSystems", &EngineController::EngineParticleSystems)
      .field("MaxParticleSystemsAlpha", &EngineController::MaxParticleSystemsAlpha)
      .field("_enginePsMaterials", &EngineController::_enginePsMaterials)
      .field("_speed", &EngineController::_speed)
      .field("_isButtonHold", &EngineController::_isButtonHold);
}

std::string EngineController::contentError() const {
  if (MaxParticleSystemsAlpha.size() < EngineParticleSystems.size())
    return fmt::format("MaxParticleSystemsAlpha has {} entries for {} EngineParticleSystems",
                       MaxParticleSystemsAlpha.size(), EngineParticleSystems.size());
  return {};
}

void EngineController::onCreate() {
  _enginePsMaterials.clear();
  // one entry per system, so each keeps its own alpha cap even beside an empty reference
  for (auto& p : EngineParticleSystems) {
    if (p) p->material();  // the system's own instance, made now rather than in a warm frame
    _enginePsMaterials.push_back(p);
  }
  UpdateColors();
}

void EngineController::onFrame() {
  engine::Input& input = engine::Input::current();
  if (input.getKeyDown("w")) _isButtonHold = true;
  if (input.getKeyUp("w")) _isButtonHold = false;
  const float dt = engine::Time::deltaTime();
  _speed = std::clamp(_speed + (_isButtonHold ? dt : -dt), 0.f, 1.f);
  UpdateColors();
}

void EngineController::UpdateColors() {
  for (size_t i = 0; i < _enginePsMaterials.size() && i < MaxParticleSystemsAlpha.size(); ++i) {
    engine::ParticleSystem* p = _enginePsMaterials[i].get();
    if (!p) continue;
    engine::Material* m = &p->material();
    const float v = std::clamp(_speed, 0.f, std::max(0.f, MaxParticleSystemsAlpha[i]));
    engine::Color tint = m->getColor("_TintColor");
    tint.a = v;
    m->setColor("_TintColor", tint);
    if (m->hasProperty("_ColorEdge")) {
      engine::Color edge = m->getColor("_ColorEdge");
      m->setColor("_ColorEdge", {v, v, v, edge.a});
    }
  }
}

}  // namespace shmup
