// The sound building blocks that are more than a line. Everything is deterministic, so every
// run makes the same sounds; a song holds whole bars so it loops without a click.
#include "engine/audio/Synth.h"

namespace engine::synth {

void noiseBurst(std::vector<float>& out, int rate, uint32_t seed, float cutoff0, float cutoff1,
                float gain) {
  Noise n(seed);
  LowPass lp(cutoff0, rate);
  float length = static_cast<float>(out.size()) / static_cast<float>(rate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    lp.setCutoff(cutoff0 + (cutoff1 - cutoff0) * (t / length), rate);
    out[i] += gain * lp(n.next()) * decay(t, length, 0.002f);
  }
}

void arpeggio(std::vector<float>& out, int rate, std::initializer_list<float> notes, float step,
              float gain) {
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

}  // namespace engine::synth
