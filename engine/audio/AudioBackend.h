/// AudioBackend: what makes sources audible. Sources keep their own state (playing, paused,
/// position) on the game clock; a backend only starts, stops, pauses and mixes voices. The
/// silent backend is for headless runs and tests; SdlMixerBackend plays through SDL_mixer.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// One sounding clip; 0 is none. A stale id is ignored by every call.
using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// Starts the clip at volume 0..1, from its start; returns 0 when it cannot sound.
  virtual VoiceId play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(VoiceId v) = 0;
  virtual void pause(VoiceId v) = 0;
  virtual void resume(VoiceId v) = 0;
  virtual void setVolume(VoiceId v, float volume) = 0;
  /// Voices started and not stopped (they may have run out on their own in a real mixer).
  virtual int voiceCount() const = 0;
};

/// Plays nothing; keeps count of voices so that tests can see what would sound.
class SilentBackend final : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }
  VoiceId play(const AudioClip& clip, float volume, bool loop) override;
  void stop(VoiceId v) override;
  void pause(VoiceId) override {}
  void resume(VoiceId) override {}
  void setVolume(VoiceId, float) override {}
  int voiceCount() const override { return live_; }

 private:
  static constexpr int kSlots = 256;
  VoiceId next_ = 1;
  bool on_[kSlots] = {};
  int live_ = 0;
};

/// SDL_mixer on the default output device. create() returns nullptr (and logs why) when no
/// device can be opened.
class SdlMixerBackend final : public AudioBackend {
 public:
  static std::unique_ptr<SdlMixerBackend> create();
  ~SdlMixerBackend() override;
  const char* name() const override { return "sdl-mixer"; }
  VoiceId play(const AudioClip& clip, float volume, bool loop) override;
  void stop(VoiceId v) override;
  void pause(VoiceId v) override;
  void resume(VoiceId v) override;
  void setVolume(VoiceId v, float volume) override;
  int voiceCount() const override;

  static constexpr int kChannels = 32;

 private:
  SdlMixerBackend() = default;
  struct Impl;
  int channelOf(VoiceId v) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
