// The world's audio service: one backend, the buses' volumes, and the step that runs every
// source on the game clock.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Pool.h"
#include "engine/reflect/TypeOf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// One source for the whole process, shared by every world's audio system and built on first use.
BusVolumeSource& keptSource() {
  static BusVolumeSource s;
  return s;
}
// Anything but Music, Auto included, lands in slot 1 with the effects.
int busSlot(AudioBus bus) { return bus == AudioBus::Music ? 0 : 1; }
}  // namespace

AudioSystem& AudioSystem::of(World& world) { return world.system<AudioSystem>(); }

void AudioSystem::setBusVolumeSource(BusVolumeSource source) { keptSource() = std::move(source); }

// Null falls back to the silent backend, so backend_ can be dereferenced without a check
// elsewhere.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<SilentBackend>();
  backend_->setBusVolume(AudioBus::Music, bus_[0]);
  backend_->setBusVolume(AudioBus::Effects, bus_[1]);
}

void AudioSystem::setBusVolume(AudioBus bus, float volume) {
  // std::clamp would let a NaN through, so a non-finite volume leaves the bus as it was; 1.5 is
  // stored as 1.
  if (!std::isfinite(volume)) return;
  float v = std::clamp(volume, 0.f, 1.f);
  bus_[busSlot(bus)] = v;
  backend_->setBusVolume(bus == AudioBus::Music ? AudioBus::Music : AudioBus::Effects, v);
}

float AudioSystem::busVolume(AudioBus bus) const { return bus_[busSlot(bus)]; }

void AudioSystem::readKeptVolumes() {
  const BusVolumeSource& s = keptSource();
  if (!s.read) return;
  // Noted before the volumes are read, so a change made in between still differs at the next step
  // and is read again.
  keptVersion_ = s.version ? s.version() : 0;
  setBusVolume(AudioBus::Music, s.read(AudioBus::Music));
  setBusVolume(AudioBus::Effects, s.read(AudioBus::Effects));
}

void AudioSystem::onAttach() { readKeptVolumes(); }

void AudioSystem::step(float dt, float unscaledDt, bool timeHeld) {
  // A source without `version` is read only on attach.
  if (const BusVolumeSource& s = keptSource(); s.read && s.version && s.version() != keptVersion_)
    readKeptVolumes();
  PoolBase* pool = world().pool(typeOf<AudioSource>());
  if (pool) {
    const auto& live = pool->live();
    for (size_t i = 0; i < live.size(); ++i) {
      auto* s = static_cast<AudioSource*>(live[i]);
      if (!s->isRunning()) continue;
      // a source that ignores the time scale runs on real seconds
      s->advance(s->ignoreTimeScale ? unscaledDt : dt, timeHeld);
    }
  }
  // Comes after the sources have advanced, so a backend that refills its buffers here mixes in
  // this frame's starts and stops.
  backend_->update();
}

void AudioSystem::onPhase(Phase phase) {
  if (phase != Phase::AfterLateFrame) return;
  Clock& c = world().clock();
  // Only a scale of exactly 0 holds; 0.1 does not.
  step(c.deltaTime(), c.unscaledDeltaTime(), c.timeScale() == 0);
}

}  // namespace engine
