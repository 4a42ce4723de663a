// The game's sounds: every clip name the scenes and templates use is in the library once the
// game has registered its content, audible and within [-1, 1].
#include "engine/audio/AudioClip.h"
#include "game/content/Content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// the names scenes name clips by: a sound renamed here breaks every scene that plays it
constexpr std::string_view kGameSounds[] = {
    "PlayerShot",       "EnemyShot",      "ChargeShot",    "Missile",    "LaserHum",
    "Explosion",        "BigExplosion",   "Hit",           "PlayerHit",  "Pickup",
    "PowerUp",          "UIClick",        "UIBack",        "Charge",     "Alarm",
    "Footstep",         "Footstep1",      "MusicTitle",    "MusicStage", "MusicBoss",
    "EnemyShotLight",   "EnemyShotHeavy", "EnemyShotRing", "EnemyHit",   "EnemyMineBurst",
    "EnemyLaserCharge", "EnemyLaserBeam", "EnemyTankShot", "BossIntro",  "BossTransform",
    "BossDeath",        "ForceFieldHum",  "SpearThrust",   "RingBurst",  "LaserCannon",
    "ShootBonus",       "MusicStage04",
};

TEST(GameSounds, AreRegisteredWithTheirLengthsAndAreAudible) {
  shmup::registerGameSounds();
  shmup::registerEnemySounds();
  for (std::string_view name : kGameSounds) {
    SCOPED_TRACE(std::string(name));
    engine::AudioClip* c = engine::AudioClip::findAsset(name);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->length(), 0.f);
  }
  // samples wait for the first play that needs them; every sound is audible and in [-1, 1]
  for (std::string_view name : kGameSounds) {
    SCOPED_TRACE(std::string(name));
    engine::AudioClip* c = engine::AudioClip::findAsset(name);
    const auto& s = c->samples();
    EXPECT_EQ(s.size(),
              static_cast<size_t>(std::lround(c->length() * engine::AudioClip::kSampleRate)));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.f);
  }
  EXPECT_EQ(engine::AudioClip::findAsset("NoSuchSound"), nullptr);
}

}  // namespace
