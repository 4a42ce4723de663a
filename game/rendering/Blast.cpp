// A blast's shake, flash and slowed clock.
#include "game/rendering/Blast.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/rendering/CameraShake.h"
#include "game/rendering/ScreenFlash.h"

#include <algorithm>
#include <cmath>

namespace shmup {

void Blast::describe(engine::Describe<Blast>& d) {
  d.field("shake", &Blast::shake)
      .field("shakeDuration", &Blast::shakeDuration)
      .field("flashColor", &Blast::flashColor)
      .field("flashDuration", &Blast::flashDuration)
      .field("slowTimeScale", &Blast::slowTimeScale)
      .field("slowSeconds", &Blast::slowSeconds);
}

void Blast::onStart() {
  engine::World& w = world();
  if (shake > 0)
    if (CameraShake* s = CameraShake::ofScene(w)) s->Strike(shake, shakeDuration);
  if (flashColor.a > 0)
    if (ScreenFlash* f = ScreenFlash::ofScene(w)) f->Flash(flashColor, flashDuration);
  engine::Clock& clock = w.clock();
  // A time scale that is not finite counts as 1, which means no slowing; clamping alone would let
  // a NaN through.
  const float scale = std::isfinite(slowTimeScale) ? std::clamp(slowTimeScale, 0.05f, 1.f) : 1.f;
  // a paused clock (0) stays paused, and a clock already slower is not sped up
  if (scale < 1 && slowSeconds > 0 && std::isfinite(slowSeconds) && clock.timeScale() > scale) {
    clock.setTimeScale(scale);
    // Remembered so that later frames can tell by an exact comparison whether the clock still runs
    // at this blast's speed.
    setScale_ = scale;
    slowLeft_ = slowSeconds;
  }
}

void Blast::onFrame() {
  if (slowLeft_ <= 0) return;
  engine::Clock& clock = world().clock();
  if (clock.timeScale() != setScale_) {  // paused or restarted meanwhile: theirs now
    slowLeft_ = 0;
    return;
  }
  // Counted in unscaled time, since the slowed clock would otherwise stretch its own slowing.
  const float left = slowLeft_ - engine::Time::unscaledDeltaTime();
  if (left <= 0) {
    letClockGo();
    return;
  }
  slowLeft_ = left;
  // With slowSeconds 0.6 and a scale of 0.2 the easing begins at 0.2 s left. At 0.1 s left u is
  // 0.5, the smooth curve gives 0.5, and the clock runs at 0.2 + 0.8 * 0.5 = 0.6.
  const float ease = slowSeconds / 3;
  const float scale = std::clamp(slowTimeScale, 0.05f, 1.f);
  const float u = slowLeft_ < ease ? 1 - slowLeft_ / ease : 0;  // 0 .. 1 over the last third
  setScale_ = scale + (1 - scale) * u * u * (3 - 2 * u);
  clock.setTimeScale(setScale_);
}

// Once disabled, onFrame can no longer ease the clock back, so it is released here.
void Blast::onDisable() { letClockGo(); }

void Blast::letClockGo() {
  if (slowLeft_ <= 0) return;
  engine::Clock& clock = world().clock();
  // A differing scale was set by something else, such as a pause, and must not be overwritten.
  if (clock.timeScale() == setScale_) clock.setTimeScale(1);
  slowLeft_ = 0;
}

}  // namespace shmup
