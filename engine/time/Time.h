/// Time: the current world's clock, for code that reads time the way games usually do
/// (Time::deltaTime() inside onFrame).
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/World.h"

namespace engine::Time {
inline float deltaTime() { return World::current().clock().deltaTime(); }
inline float unscaledDeltaTime() { return World::current().clock().unscaledDeltaTime(); }
inline double time() { return World::current().clock().time(); }
inline double stageTime() { return World::current().clock().stageTime(); }
inline double unscaledTime() { return World::current().clock().unscaledTime(); }
inline float timeScale() { return World::current().clock().timeScale(); }
inline void setTimeScale(float s) { World::current().clock().setTimeScale(s); }
inline int64_t frameCount() { return World::current().clock().frameCount(); }
}  // namespace engine::Time
