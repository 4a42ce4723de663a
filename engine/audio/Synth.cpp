// Sound synthesis from a few building blocks: oscillators, a seeded noise source, one-pole
// filters and envelopes. Everything is deterministic, so every run makes the same sounds; looping
// clips (laser hum, alarm, music) hold whole periods so they join without a click.
#include "engine/audio/Synth.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio {

namespace {

constexpr float kTau = 6.28318530718f;

struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float next() {  // xorshift: white noise in [-1, 1]
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

struct LowPass {
  float a, y = 0;
  LowPass(float cutoff, int rate) : a(1 - std::exp(-kTau * cutoff / static_cast<float>(rate))) {}
  float operator()(float x) { return y += a * (x - y); }
  void setCutoff(float cutoff, int rate) { a = 1 - std::exp(-kTau * cutoff / static_cast<float>(rate)); }
};

float square(float phase) { return std::fmod(phase, 1.f) < 0.5f ? 1.f : -1.f; }
float saw(float phase) { return 2 * std::fmod(phase, 1.f) - 1; }
float tri(float phase) { return 4 * std::abs(std::fmod(phase, 1.f) - 0.5f) - 1; }
float sine(float phase) { return std::sin(kTau * phase); }

// quick attack, exponential decay to silence at the end
float decay(float t, float length, float attack = 0.004f) {
  if (t < attack) return t / attack;
  float k = (t - attack) / std::max(1e-4f, length - attack);
  return std::max(0.f, std::exp(-5 * k) * (1 - k));
}

float midi(float note) { return 440.f * std::pow(2.f, (note - 69) / 12); }

// a tone whose frequency slides from f0 to f1 over the clip
template <class Wave>
void sweep(std::vector<float>& out, int rate, float f0, float f1, float gain, Wave wave) {
  float phase = 0, length = static_cast<float>(out.size()) / static_cast<float>(rate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float f = f0 + (f1 - f0) * (t / length);
    phase += f / static_cast<float>(rate);
    out[i] += gain * wave(phase) * decay(t, length);
  }
}

void noiseBurst(std::vector<float>& out, int rate, uint32_t seed, float cutoff0, float cutoff1, float gain) {
  Noise n(seed);
  LowPass lp(cutoff0, rate);
  float length = static_cast<float>(out.size()) / static_cast<float>(rate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    lp.setCutoff(cutoff0 + (cutoff1 - cutoff0) * (t / length), rate);
    out[i] += gain * lp(n.next()) * decay(t, length, 0.002f);
  }
}

void explosion(std::vector<float>& out, int rate, uint32_t seed, float rumble) {
  noiseBurst(out, rate, seed, 2400, 120, 0.9f);
  sweep(out, rate, rumble, rumble * 0.4f, 0.5f, sine);
}

// a short arpeggio of notes (midi numbers), each `step` seconds
void arpeggio(std::vector<float>& out, int rate, std::initializer_list<float> notes, float step, float gain) {
  size_t per = static_cast<size_t>(step * static_cast<float>(rate));
  size_t k = 0;
  for (float note : notes) {
    float phase = 0, f = midi(note);
    for (size_t i = 0; i < per * 2 && k * per + i < out.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(rate);
      phase += f / static_cast<float>(rate);
      out[k * per + i] += gain * (0.6f * square(phase) + 0.4f * sine(phase)) * decay(t, 2 * step);
    }
    ++k;
  }
}

// ---- music: four bars at 120 beats a minute, bass, pad, kick and hats, looping seamlessly
struct Song {
  float roots[4];  // midi root of each bar
  bool minor;
  float lead;      // gain of the arpeggiated lead
  float hats;      // gain of the hats
};

void music(std::vector<float>& out, int rate, const Song& song) {
  const float beat = 0.5f;
  const size_t beatLen = static_cast<size_t>(beat * static_cast<float>(rate));
  Noise n(7);
  LowPass bassTone(500, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    int b = static_cast<int>(i / beatLen);
    int bar = (b / 4) % 4;
    float inBeat = static_cast<float>(i % beatLen) / static_cast<float>(rate);
    float root = song.roots[bar];
    float third = root + (song.minor ? 3.f : 4.f), fifth = root + 7;
    float v = 0;
    // bass: root on the beat, fifth on the off-beat eighth
    float bassNote = (i % beatLen) < beatLen / 2 ? root - 12 : fifth - 12;
    float bassEnv = decay(std::fmod(inBeat, beat / 2), beat / 2);
    v += 0.28f * bassTone(saw(midi(bassNote) * t)) * bassEnv;
    // pad: the triad, soft, swelling over each bar
    float barT = std::fmod(t, 4 * beat) / (4 * beat);
    float pad = tri(midi(root) * t) + tri(midi(third) * t) + tri(midi(fifth) * t);
    v += 0.05f * pad * std::sin(3.14159f * barT);
    // lead: the chord's notes up an octave, one per eighth
    int eighth = static_cast<int>(i / (beatLen / 2)) % 4;
    float leadNote = (eighth == 0 ? root : eighth == 1 ? third : eighth == 2 ? fifth : third) + 12;
    v += song.lead * square(midi(leadNote) * t) * decay(std::fmod(inBeat, beat / 2), beat / 2);
    // kick on every beat, hats on the off-beats
    float kickPhase = 50 * inBeat + 60 * (1 - std::exp(-30 * inBeat)) / 30;
    v += 0.45f * sine(kickPhase) * std::exp(-12 * inBeat);
    if (inBeat >= beat / 2) v += song.hats * n.next() * std::exp(-60 * (inBeat - beat / 2));
    out[i] = 0.8f * v;
  }
}

void add(const char* name, float seconds, AudioClip::Generator g) {
  if (findClip(name)) return;
  addClip(std::make_unique<AudioClip>(name, seconds, std::move(g)));
}

}  // namespace

void registerSynthesisedClips() {
  using V = std::vector<float>;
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
  add("MusicTitle", 8.f, [](V& o, int r) { music(o, r, {{60, 57, 53, 55}, false, 0.04f, 0.03f}); });
  add("MusicStage", 8.f, [](V& o, int r) { music(o, r, {{57, 53, 60, 55}, true, 0.06f, 0.06f}); });
  add("MusicBoss", 8.f, [](V& o, int r) { music(o, r, {{52, 52, 48, 50}, true, 0.08f, 0.09f}); });
}

}  // namespace engine::audio
