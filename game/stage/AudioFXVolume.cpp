// Sound-effect volume from the stage manager.
#include "game/stage/AudioFXVolume.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeOf.h"
#include "game/stage/SceneManager.h"

namespace shmup {

void AudioFXVolume::describe(engine::Describe<AudioFXVolume>& d) {
  d.field("myAudioSource", &AudioFXVolume::myAudioSource);
}

void AudioFXVolume::onCreate() {
  myAudioSource = getComponent<engine::AudioSource>();
  if (myAudioSource && SceneManager::in(world())) {
    myAudioSource->setVolume(SceneManager::of(world()).audioEffectsVolume);
    applied_ = true;
  }
}

void AudioFXVolume::onStart() {
  // an object listed before the stage manager in its scene is created before it
  if (applied_) return;
  myAudioSource = getComponent<engine::AudioSource>();
  if (myAudioSource && SceneManager::in(world()))
    myAudioSource->setVolume(SceneManager::of(world()).audioEffectsVolume);
  applied_ = true;
}

}  // namespace shmup
