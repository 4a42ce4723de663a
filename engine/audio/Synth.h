/// Synth: the building blocks of sounds made by code rather than loaded from files: oscillators,
/// a seeded noise source, a one-pole low-pass, envelopes, tone sweeps, noise bursts, arpeggios and
/// a looping four-bar song. A game composes its clips from them and registers the recipes in the
/// clip library by name (audio::registerClip); samples are made on a clip's first play.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine::synth {

inline constexpr float kTau = 6.28318530718f;

/// Xorshift white noise in [-1, 1]; the same seed gives the same sound on every run.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

/// One-pole low-pass filter; the cutoff may move while it runs.
struct LowPass {
  float a, y = 0;
  LowPass(float cutoff, int rate) : a(1 - std::exp(-kTau * cutoff / static_cast<float>(rate))) {}
  float operator()(float x) { return y += a * (x - y); }
  void setCutoff(float cutoff, int rate) {
    a = 1 - std::exp(-kTau * cutoff / static_cast<float>(rate));
  }
};

// oscillators of a phase counted in periods
inline float square(float phase) { return std::fmod(phase, 1.f) < 0.5f ? 1.f : -1.f; }
inline float saw(float phase) { return 2 * std::fmod(phase, 1.f) - 1; }
inline float tri(float phase) { return 4 * std::abs(std::fmod(phase, 1.f) - 0.5f) - 1; }
inline float sine(float phase) { return std::sin(kTau * phase); }

/// A quick attack and an exponential decay that reaches silence at `length`.
inline float decay(float t, float length, float attack = 0.004f) {
  if (t < attack) return t / attack;
  float k = (t - attack) / std::max(1e-4f, length - attack);
  return std::max(0.f, std::exp(-5 * k) * (1 - k));
}

/// The frequency of a MIDI note number (69 is A4, 440 Hz).
inline float midi(float note) { return 440.f * std::pow(2.f, (note - 69) / 12); }

/// Adds a decaying tone whose frequency slides from f0 to f1 over the whole of `out`.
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

/// Adds decaying noise through a low-pass whose cutoff slides from cutoff0 to cutoff1.
void noiseBurst(std::vector<float>& out, int rate, uint32_t seed, float cutoff0, float cutoff1,
                float gain);

/// Adds a short arpeggio of MIDI notes, one every `step` seconds, each ringing for two steps.
void arpeggio(std::vector<float>& out, int rate, std::initializer_list<float> notes, float step,
              float gain);

/// Four bars at 120 beats a minute: bass, pad, lead, kick and hats. Eight seconds of it loop
/// without a seam.
struct Song {
  float roots[4];  // midi root of each bar
  bool minor;
  float lead;  // gain of the arpeggiated lead
  float hats;  // gain of the hats
};
/// Writes the song over `out` (replacing what was there).
void music(std::vector<float>& out, int rate, const Song& song);

}  // namespace engine::synth
