/// AudioSystem: the world's audio backend (silent until the app asks for a device) and the
/// per-frame step of every audio source, after onLateFrame.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

#include <memory>

namespace engine {

class AudioSystem : public System {
 public:
  static constexpr int kOrder = order::kAudio;
  static AudioSystem& of(World& world);

  AudioBackend& backend() { return *backend_; }
  void setBackend(std::unique_ptr<AudioBackend> b);
  /// Switches to SDL_mixer; keeps the silent backend (and returns false) when no device opens.
  bool useSdlMixer();

  /// Advances every running source by a frame of game time.
  void step(float dt, float unscaledDt, bool timeHeld);
  void onPhase(Phase phase) override;

 private:
  std::unique_ptr<AudioBackend> backend_ = std::make_unique<SilentBackend>();
};

/// Registers the audio component types and the synthesised clips.
void registerAudioTypes();

}  // namespace engine
