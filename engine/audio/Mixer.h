/// Mixer: the engine's own mix, the same for every backend. Voices (a clip at a volume, on the
/// music or the effects bus, once or looping) are summed into stereo float frames at the
/// output's rate, each bus scaled by its volume, and the sum goes through the master bus's
/// limiter, so nothing reaches full scale whatever plays at once. A device's audio thread pulls
/// render() while the main thread starts and stops voices; a lock keeps them apart.
///
///   Mixer m(44100, 64, Mixer::Samples::OnPlay);
///   VoiceId v = m.play(clip, 0.8f, false, AudioBus::Effects);
///   m.setBusVolume(AudioBus::Music, 0.5f);
///   m.render(frames, 1024);  // 1024 stereo frames, interleaved left, right
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

/// One sounding clip; 0 is none. A stale id is ignored by every call.
using VoiceId = uint64_t;

/// Look-ahead peak limiter for interleaved stereo frames. Below its ceiling it passes the sound
/// untouched (delayed by latency() frames); above, the gain falls smoothly ahead of each peak,
/// so no frame leaves at or past the ceiling, and rises back slowly, so loud passages are not
/// pumped or torn. Allocates only when made.
class Limiter {
 public:
  /// About -0.5 dBFS: the loudest a sample leaves.
  static constexpr float kCeiling = 0.944f;

  explicit Limiter(int sampleRate);
  /// Limits `count` stereo frames in place.
  void process(float* frames, int count);
  /// Frames a sample waits in the look-ahead.
  int latency() const { return window_ - 1; }
  /// The gain applied to the last frame (1 when nothing was loud).
  float gain() const { return gain_; }

 private:
  int window_;       // frames of look-ahead, and of the smoothing of the gain
  double release_;   // per frame: how far the gain climbs back towards 1
  double hold_ = 1;  // double: near 1 a float's steps are coarser than the climb
  float gain_ = 1;
  double sum_;  // of the last window_ held gains
  int64_t n_ = 0;
  std::vector<float> delay_;  // latency() stereo frames
  std::vector<double> held_;  // the last window_ held gains, a ring
  // a monotone queue of (frame, wanted gain): the smallest wanted gain of the window in front
  std::vector<int64_t> minAt_;
  std::vector<float> minGain_;
  size_t minHead_ = 0, minSize_ = 0;
};

class Mixer {
 public:
  /// When a clip's samples are made: at play() (a device's audio thread must never make
  /// them), or at its first render() (a mix nobody listens to never makes them).
  enum class Samples { OnPlay, OnRender };
  static constexpr int kMaxVoices = 256;

  Mixer(int sampleRate, int voices, Samples when);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return rate_; }
  /// Starts the clip from its start at volume 0..1 on `bus` (Auto: the clip's own); returns 0
  /// when every voice is busy or the clip is empty.
  VoiceId play(const AudioClip& clip, float volume, bool loop, AudioBus bus);
  void stop(VoiceId v);
  void pause(VoiceId v);
  void resume(VoiceId v);
  void setVolume(VoiceId v, float volume);
  /// Voices started and neither stopped nor run to their end.
  int voiceCount() const;

  /// A bus's volume 0..1; it scales every voice on it from the next frame rendered.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const;

  /// Writes the next `frames` stereo frames (left, right) of the mix to `out`.
  void render(float* out, int frames);

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    const float* data = nullptr;  // the clip's samples, once made
    size_t count = 0;
    double at = 0;    // position in the clip's samples
    double step = 1;  // clip samples per output frame
    float volume = 0;
    int bus = 1;
    bool loop = false;
    bool paused = false;
    VoiceId id = 0;  // 0: free
  };
  static int busIndex(AudioBus bus, const AudioClip& clip);
  Voice* find(VoiceId v);
  const Voice* find(VoiceId v) const;

  int rate_;
  Samples when_;
  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  uint32_t generation_ = 0;
  float bus_[2] = {1, 1};  // music, effects
  Limiter limiter_;
};

}  // namespace engine
