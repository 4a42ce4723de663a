// The world's audio service: one backend, and the step that runs every source on the game clock.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Pool.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Clock.h"

namespace engine {

AudioSystem& AudioSystem::of(World& world) { return world.system<AudioSystem>(); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<SilentBackend>();
}

void AudioSystem::step(float dt, float unscaledDt, bool timeHeld) {
  PoolBase* pool = world().pool(typeOf<AudioSource>());
  if (!pool) return;
  const auto& live = pool->live();
  for (size_t i = 0; i < live.size(); ++i) {
    auto* s = static_cast<AudioSource*>(live[i]);
    if (!s->isRunning()) continue;
    // a source that ignores the time scale runs on real seconds
    s->advance(s->ignoreTimeScale ? unscaledDt : dt, timeHeld);
  }
}

void AudioSystem::onPhase(Phase phase) {
  if (phase != Phase::AfterLateFrame) return;
  Clock& c = world().clock();
  step(c.deltaTime(), c.unscaledDeltaTime(), c.timeScale() == 0);
}

}  // namespace engine
