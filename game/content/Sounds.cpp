// The game's sound effects and music loops, each a recipe of the engine's synthesis building
// blocks registered in the clip library under the name scenes use. Looping clips (laser hum,
// alarm, music) hold whole periods so they join without a click.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "game/content/Content.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace shmup {

namespace {

using namespace engine::synth;
using V = std::vector<float>;

void explosion(V& out, int rate, uint32_t seed, float rumble) {
  noiseBurst(out, rate, seed, 2400, 120, 0.9f);
  sweep(out, rate, rumble, rumble * 0.4f, 0.5f, sine);
}

void add(const char* name, float seconds, engine::AudioClip::Generator g) {
  engine::audio::registerClip(name, seconds, std::move(g));
}

// a music loop sounds on the music bus, at the player's music volume, wherever it is played
void addMusic(const char* name, float seconds, engine::AudioClip::Generator g) {
  engine::audio::registerClip(name, seconds, std::move(g)).setBus(engine::AudioBus::Music);
}

}  // namespace

void registerGameSounds() {
  add("PlayerShot", 0.12f, [](V& o, int r) { sweep(o, r, 1400, 500, 0.35f, square); });
  add("EnemyShot", 0.16f, [](V& o, int r) { sweep(o, r, 700, 250, 0.35f, saw); });
  add("ChargeShot", 0.45f, [](V& o, int r) {
    sweep(o, r, 300, 80, 0.45f, saw);
    noiseBurst(o, r, 11, 4000, 300, 0.35f);
  });
  add("Missile", 0.5f, [](V& o, int r) { noiseBurst(o, r, 5, 600, 3000, 0.6f); });
  // 0.5 s holds whole periods of 110 Hz and of the 4 Hz wobble, so the hum loops cleanly
  add("LaserHum", 0.5f, [](V& o, int r) {
    for (size_t i = 0; i < o.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(r);
      float wobble = 0.75f + 0.25f * sine(4 * t);
      o[i] = 0.25f * wobble * (saw(110 * t) + 0.5f * square(220 * t) + 0.3f * sine(880 * t));
    }
  });
  add("Explosion", 0.9f, [](V& o, int r) { explosion(o, r, 3, 90); });
  add("BigExplosion", 1.8f, [](V& o, int r) { explosion(o, r, 9, 60); });
  add("Hit", 0.08f, [](V& o, int r) {
    noiseBurst(o, r, 13, 5000, 1500, 0.5f);
    sweep(o, r, 900, 400, 0.3f, square);
  });
  add("PlayerHit", 0.35f, [](V& o, int r) {
    sweep(o, r, 500, 90, 0.45f, square);
    noiseBurst(o, r, 17, 3000, 400, 0.4f);
  });
  add("Pickup", 0.32f, [](V& o, int r) { arpeggio(o, r, {76, 81, 88}, 0.08f, 0.3f); });
  add("PowerUp", 0.6f, [](V& o, int r) { arpeggio(o, r, {64, 67, 72, 76, 79, 84}, 0.07f, 0.28f); });
  add("UIClick", 0.05f, [](V& o, int r) { sweep(o, r, 2200, 1800, 0.3f, sine); });
  add("UIBack", 0.09f, [](V& o, int r) { sweep(o, r, 1200, 700, 0.3f, tri); });
  add("UIPopup", 0.22f, [](V& o, int r) { arpeggio(o, r, {72, 79, 84}, 0.06f, 0.25f); });
  add("Charge", 1.2f, [](V& o, int r) {
    float phase = 0;
    for (size_t i = 0; i < o.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(r);
      phase += (200 + 900 * t * t) / static_cast<float>(r);
      o[i] = 0.25f * (sine(phase) + 0.3f * square(phase * 2)) * std::min(1.f, t * 8);
    }
  });
  // two tones, 0.4 s each, whole periods of both: a siren that loops
  add("Alarm", 0.8f, [](V& o, int r) {
    for (size_t i = 0; i < o.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(r);
      float f = t < 0.4f ? 880 : 660;
      o[i] = 0.3f * (0.7f * square(f * t) + 0.3f * sine(f * t));
    }
  });
  add("Footstep", 0.1f, [](V& o, int r) { noiseBurst(o, r, 21, 900, 200, 0.6f); });
  add("Footstep1", 0.1f, [](V& o, int r) { noiseBurst(o, r, 23, 1100, 250, 0.6f); });
  // the secondary weapons' own voices, beside "Missile" and "LaserHum"
  // 0.5 s holds whole periods of 80 Hz, 160 Hz and the 6 Hz shimmer: the shield hums in a loop
  add("ForceFieldHum", 0.5f, [](V& o, int r) {
    for (size_t i = 0; i < o.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(r);
      float shimmer = 0.7f + 0.3f * sine(6 * t);
      o[i] = 0.22f * shimmer * (sine(80 * t) + 0.6f * tri(160 * t) + 0.15f * sine(1280 * t));
    }
  });
  add("SpearThrust", 0.3f, [](V& o, int r) {
    noiseBurst(o, r, 29, 1500, 7000, 0.55f);
    sweep(o, r, 300, 1200, 0.25f, saw);
  });
  add("RingBurst", 0.5f, [](V& o, int r) {
    sweep(o, r, 180, 1400, 0.35f, sine);
    arpeggio(o, r, {84, 91, 96}, 0.05f, 0.15f);
  });
  add("LaserCannon", 0.7f, [](V& o, int r) {
    sweep(o, r, 2200, 90, 0.4f, saw);
    sweep(o, r, 1100, 60, 0.25f, square);
    noiseBurst(o, r, 31, 6000, 200, 0.3f);
  });
  add("ShootBonus", 0.12f, [](V& o, int r) { sweep(o, r, 1800, 2600, 0.3f, tri); });
  // the stage's loop: two four-bar halves, the second a fourth higher, sixteen seconds that
  // join without a seam since each half does
  addMusic("MusicStage04", 16.f, [](V& o, int r) {
    const size_t half = o.size() / 2;
    V a(half), b(o.size() - half);
    music(a, r, {{57, 57, 53, 55}, true, 0.07f, 0.07f});
    music(b, r, {{62, 60, 58, 57}, true, 0.08f, 0.08f});
    std::copy(a.begin(), a.end(), o.begin());
    std::copy(b.begin(), b.end(), o.begin() + static_cast<std::ptrdiff_t>(half));
  });
  addMusic("MusicTitle", 8.f, [](V& o, int r) {
    music(o, r, {{60, 57, 53, 55}, false, 0.04f, 0.03f});
  });
  addMusic("MusicStage", 8.f, [](V& o, int r) {
    music(o, r, {{57, 53, 60, 55}, true, 0.06f, 0.06f});
  });
  addMusic("MusicBoss", 8.f, [](V& o, int r) {
    music(o, r, {{52, 52, 48, 50}, true, 0.08f, 0.09f});
  });
}

}  // namespace shmup
