// The wave schedule: one wave started per due delay, at most one a frame, only in play.
#include "game/enemies/EnemyEmitterManager.h"

#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/play/Stage.h"

#include <fmt/format.h>

namespace shmup {

// Walks the emitters in order, with count as the index of the next wave and nextEmission as its
// due time on the stage clock. The first delay runs from StartMe, a later one from the start of
// the wave before it. After the last wave endReached stops the schedule. Running it again takes
// both ResetEmitters, which clears endReached and resets the waves, and StartMe, which rewinds
// count.
void EnemyEmitterManager::EnemyEmission::describe(engine::Describe<EnemyEmission>& d) {
  d.field("emitter", &EnemyEmission::emitter).field("delay", &EnemyEmission::delay);
}

void EnemyEmitterManager::describe(engine::Describe<EnemyEmitterManager>& d) {
  d.field("emitters", &EnemyEmitterManager::emitters)
      .field("count", &EnemyEmitterManager::count)
      .field("nextEmission", &EnemyEmitterManager::nextEmission)
      .field("endReached", &EnemyEmitterManager::endReached)
      .call("StartMe", &EnemyEmitterManager::StartMe)
      .call("ResetEmitters", &EnemyEmitterManager::ResetEmitters);
}

std::string EnemyEmitterManager::contentError() const {
  if (emitters.empty()) return "emitters needs at least one wave";
  for (size_t i = 0; i < emitters.size(); ++i)
    if (!emitters[i].emitter) return fmt::format("emitters/{} has no emitter", i);
  return {};
}

namespace {
float stageClock() { return static_cast<float>(engine::Time::stageTime()); }
}  // namespace

void EnemyEmitterManager::onStart() { StartMe(); }

void EnemyEmitterManager::StartMe() {
  count = 0;
  // The check keeps front() from being called on an empty list, which is undefined.
  nextEmission = stageClock() + (emitters.empty() ? 0.f : emitters.front().delay);
}

void EnemyEmitterManager::onFrame() {
  const int total = static_cast<int>(emitters.size());
  if (endReached || !play::Stage::of(world()).playing() || count >= total) return;
  if (!(stageClock() > nextEmission)) return;
  if (EnemyEmitter* wave = emitters[static_cast<size_t>(count)].emitter.get()) wave->ActivateMe();
  // Counted even if the reference was empty, so the schedule moves on. With delays 2 and 3 from
  // clock 10, a first wave started at 12.02 makes the second due after 15.02.
  count += 1;
  if (count < total)
    nextEmission = stageClock() + emitters[static_cast<size_t>(count)].delay;
  else
    endReached = true;
}

void EnemyEmitterManager::ResetEmitters() {
  endReached = false;
  for (auto& emission : emitters)
    if (EnemyEmitter* wave = emission.emitter.get()) wave->ResetMe();
}

}  // namespace shmup
