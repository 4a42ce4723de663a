/// AudioSystem: the world's audio backend (silent until the app asks for a device), the volumes
/// of the mix's buses, and the per-frame step of every audio source, after onLateFrame. The app
/// makes it with the world, so it runs from the first frame of every run, headless included.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

/// Where the buses' kept volumes come from (the player's settings, which the game keeps): `read`
/// gives a bus's volume 0..1, `version` a number that changes whenever they may have. Each
/// audio system reads them when it starts and again on the first frame after a change, never
/// per sample.
struct BusVolumeSource {
  std::function<uint64_t()> version;
  std::function<float(AudioBus)> read;
};

class AudioSystem : public System {
 public:
  static constexpr int kOrder = order::kAudio;
  static AudioSystem& of(World& world);

  AudioBackend& backend() { return *backend_; }
  /// The new backend takes over the buses' volumes.
  void setBackend(std::unique_ptr<AudioBackend> b);
  /// Switches to SDL's audio device; keeps the silent backend (and returns false) when no
  /// device opens.
  bool useSdlMixer();

  /// A bus's volume 0..1 (Auto names the effects bus); the kept volumes overwrite it when
  /// they change.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const;

  /// Advances every running source by a frame of game time.
  void step(float dt, float unscaledDt, bool timeHeld);
  void onAttach() override;
  void onPhase(Phase phase) override;

  /// Every audio system from now on reads its bus volumes from `source` (the game sets it once
  /// at start-up); an empty source leaves the volumes at 1.
  static void setBusVolumeSource(BusVolumeSource source);

 private:
  void readKeptVolumes();

  std::unique_ptr<AudioBackend> backend_ = std::make_unique<SilentBackend>();
  float bus_[2] = {1, 1};  // music, effects
  uint64_t keptVersion_ = 0;
};

/// Registers the audio component types and the synthesised clips.
void registerAudioTypes();

}  // namespace engine
