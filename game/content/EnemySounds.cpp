// The hostiles' own sounds, synthesised: a shot for each kind of gun, a hit, the mines' burst,
// the laser's charge and beam, and the boss's entrance, change of form and death. Each recipe is
// registered in the clip library under the name the enemy templates use.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "game/content/Content.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace shmup {

namespace {

using namespace engine::synth;
using V = std::vector<float>;

void add(const char* name, float seconds, engine::AudioClip::Generator g) {
  engine::audio::registerClip(name, seconds, std::move(g));
}

}  // namespace

void registerEnemySounds() {
  // small ships: a short chirp; heavy guns: a low thump under a buzz
  add("EnemyShotLight", 0.1f, [](V& o, int r) { sweep(o, r, 1500, 900, 0.25f, tri); });
  add("EnemyShotHeavy", 0.3f, [](V& o, int r) {
    sweep(o, r, 220, 60, 0.45f, square);
    noiseBurst(o, r, 31, 1800, 200, 0.3f);
  });
  add("EnemyShotRing", 0.25f, [](V& o, int r) {
    sweep(o, r, 500, 900, 0.22f, sine);
    sweep(o, r, 750, 1350, 0.12f, tri);
  });
  add("EnemyHit", 0.07f, [](V& o, int r) { noiseBurst(o, r, 37, 6000, 2500, 0.4f); });
  // the mine's burst
  add("EnemyMineBurst", 0.7f, [](V& o, int r) {
    noiseBurst(o, r, 41, 3000, 150, 0.8f);
    sweep(o, r, 160, 50, 0.4f, sine);
  });
  // the laser rises in pitch while it warns, then buzzes while it burns
  add("EnemyLaserCharge", 0.8f, [](V& o, int r) {
    float phase = 0;
    for (size_t i = 0; i < o.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(r);
      phase += (300 + 1200 * t) / static_cast<float>(r);
      o[i] += 0.2f * sine(phase) * std::min(1.f, t * 4);
    }
  });
  add("EnemyLaserBeam", 1.0f, [](V& o, int r) {
    sweep(o, r, 90, 80, 0.4f, saw);
    noiseBurst(o, r, 43, 2500, 2000, 0.25f);
  });
  add("EnemyTankShot", 0.35f, [](V& o, int r) {
    noiseBurst(o, r, 47, 1200, 100, 0.7f);
    sweep(o, r, 120, 45, 0.4f, sine);
  });
  // the boss: a falling roar as it arrives, a grinding rise as it changes, a long collapse
  add("BossIntro", 2.0f, [](V& o, int r) {
    sweep(o, r, 140, 55, 0.5f, saw);
    sweep(o, r, 70, 40, 0.4f, square);
  });
  add("BossTransform", 1.5f, [](V& o, int r) {
    sweep(o, r, 60, 240, 0.35f, saw);
    noiseBurst(o, r, 53, 800, 3000, 0.35f);
  });
  add("BossDeath", 3.0f, [](V& o, int r) {
    noiseBurst(o, r, 59, 2000, 60, 0.9f);
    sweep(o, r, 100, 25, 0.5f, sine);
    noiseBurst(o, r, 61, 5000, 400, 0.3f);
  });
}

}  // namespace shmup
