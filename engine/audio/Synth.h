/// Synth: the game's sounds, made by code rather than loaded from files: shots, explosions, hits,
/// pickups, UI clicks, the charge-up, the laser hum, the alarm, footsteps and three music loops.
/// Registered in the clip library by name; samples are made on a clip's first play.
#pragma once

#include <string_view>
#include <vector>

namespace engine::audio {

/// The names the synthesised clips are registered under, for scenes to use.
inline constexpr std::string_view kSynthesisedClips[] = {
    "PlayerShot", "EnemyShot",   "ChargeShot", "Missile",   "LaserHum",   "Explosion",
    "BigExplosion", "Hit",       "PlayerHit",  "Pickup",    "PowerUp",    "UIClick",
    "UIBack",     "Charge",      "Alarm",      "Footstep",  "Footstep1",  "MusicTitle",
    "MusicStage", "MusicBoss",
};

/// Adds every synthesised clip to the library (again: a no-op for those already there).
void registerSynthesisedClips();

}  // namespace engine::audio
