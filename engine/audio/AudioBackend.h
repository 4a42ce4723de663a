/// AudioBackend: what makes sources audible. Sources keep their own state (playing, paused,
/// position) on the game clock; a backend starts, stops and pauses voices in the engine's mixer
/// (engine/audio/Mixer.h: the buses' volumes and the limiter) and hands its mix to a device.
/// The silent backend is for headless runs and tests: it mixes only when asked (mixer().render),
/// so a test hears what a player would; SdlMixerBackend plays through SDL's audio device.
#pragma once

#include "engine/audio/Mixer.h"

#include <memory>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// Starts the clip at volume 0..1 on `bus` (Auto: the clip's own), from its start; returns 0
  /// when it cannot sound.
  VoiceId play(const AudioClip& clip, float volume, bool loop, AudioBus bus = AudioBus::Auto) {
    return mixer_->play(clip, volume, loop, bus);
  }
  void stop(VoiceId v) { mixer_->stop(v); }
  void pause(VoiceId v) { mixer_->pause(v); }
  void resume(VoiceId v) { mixer_->resume(v); }
  void setVolume(VoiceId v, float volume) { mixer_->setVolume(v, volume); }
  /// Voices started and neither stopped nor run out (a mix nobody renders never runs out).
  int voiceCount() const { return mixer_->voiceCount(); }
  void setBusVolume(AudioBus bus, float volume) { mixer_->setBusVolume(bus, volume); }
  /// Once a frame on the main thread: a device fed from the main thread takes its mix here.
  virtual void update() {}
  Mixer& mixer() { return *mixer_; }

 protected:
  explicit AudioBackend(std::unique_ptr<Mixer> m) : mixer_(std::move(m)) {}

 private:
  std::unique_ptr<Mixer> mixer_;
};

/// Sounds nothing; its mix is made only when a caller renders it, on the caller's thread.
class SilentBackend final : public AudioBackend {
 public:
  SilentBackend()
      : AudioBackend(
            std::make_unique<Mixer>(AudioClip::kSampleRate, kVoices, Mixer::Samples::OnRender)) {}
  const char* name() const override { return "silent"; }
  static constexpr int kVoices = 256;
};

/// SDL's audio device (the default output), fed by the engine's mixer on SDL's audio thread.
/// create() returns nullptr (and logs why) when no device can be opened.
class SdlMixerBackend final : public AudioBackend {
 public:
  static std::unique_ptr<SdlMixerBackend> create();
  ~SdlMixerBackend() override;
  const char* name() const override { return "sdl-mixer"; }

  static constexpr int kChannels = 32;

 private:
  SdlMixerBackend(std::unique_ptr<Mixer> m, uint32_t device);
  uint32_t device_ = 0;
};

}  // namespace engine
