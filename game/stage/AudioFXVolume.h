/// AudioFXVolume: gives the audio source on its object the stage's sound-effects volume, when
/// it is created (or before its first frame, when the stage manager was made after it).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine {
class AudioSource;
}

namespace shmup {

class AudioFXVolume : public engine::Behaviour {
  ENGINE_COMPONENT(AudioFXVolume, engine::Behaviour)
 public:
  engine::Ref<engine::AudioSource> myAudioSource;

  void onCreate() override;
  void onStart() override;

 private:
  bool applied_ = false;
};

}  // namespace shmup
