/// OpenAlBackend: sound through OpenAL, the browser version's (emscripten's OpenAL plays on
/// the page's Web Audio). The engine's mixer makes the mix (buses, limiter); one OpenAL source
/// streams it through a few queued buffers, refilled once a frame on the main thread
/// (update()). A page's audio stays mute until the player's first press, tap or key; the
/// platform wakes it from inside that event.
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
  void update() override;

  static constexpr int kVoices = 32;
  /// Buffers queued at once and the frames in each: about 93 ms of sound ahead at 44.1 kHz,
  /// enough to ride out a slow frame.
  static constexpr int kBuffers = 4;
  static constexpr int kFramesPerBuffer = 1024;

 private:
  struct Impl;
  OpenAlBackend(std::unique_ptr<Mixer> m, std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
