/// OpenAlBackend: sound through OpenAL, the browser version's (emscripten's OpenAL plays on
/// the page's Web Audio). Each clip becomes one 16-bit buffer on its first play; voices are a
/// fixed set of sources. A page's audio stays mute until the player's first press, tap or key;
/// the platform wakes it from inside that event.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

class OpenAlBackend final : public AudioBackend {
 public:
  /// nullptr (and a warning saying why) when no device or context can be had.
  static std::unique_ptr<OpenAlBackend> create();
  ~OpenAlBackend() override;
  const char* name() const override { return "openal"; }
  VoiceId play(const AudioClip& clip, float volume, bool loop) override;
  void stop(VoiceId v) override;
  void pause(VoiceId v) override;
  void resume(VoiceId v) override;
  void setVolume(VoiceId v, float volume) override;
  int voiceCount() const override;

  static constexpr int kVoices = 32;

 private:
  OpenAlBackend() = default;
  struct Impl;
  int slotOf(VoiceId v) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
