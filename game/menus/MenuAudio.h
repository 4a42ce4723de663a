/// Music and menu sounds: the background-music holder that switches tracks without restarting
/// the one already playing, zones that ask it for a track, one-shot players for buttons and
/// animation events, a delayed start and two example players.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"

namespace engine {
class AudioSource;
class SceneObject;
class World;
}  // namespace engine

namespace shmup {

/// Constants kept for the sound folders' layout; nothing reads them.
struct Constant {
  static constexpr float DEFAULT_VOLUME = 0.8f;
  static constexpr const char* PATH_EFFECT = "_Sounds/";
  static constexpr const char* PATH_SOUND = "_Sounds/";
};

/// A record with no members.
struct AudioClipInfo {};

using Clip = engine::Asset<engine::AudioClip>;

class AudioManager : public engine::Behaviour {
  ENGINE_COMPONENT(AudioManager, engine::Behaviour)
 public:
  engine::Ref<engine::AudioSource> BGM;
  /// Switches the music to `music`; a clip of the playing one's name goes on untouched.
  void ChangeBGM(engine::AudioClip* music);
  /// The same, by the clip's name (for buttons and calls by name).
  void ChangeBGMByName(std::string name);
};

class SwitchMusicTrigger : public engine::Behaviour {
  ENGINE_COMPONENT(SwitchMusicTrigger, engine::Behaviour)
 public:
  Clip newTrack;
  engine::Ref<AudioManager> theAM;
  void onStart() override;
  void onTrigger(engine::Volume& other) override;
};

class PlaySound : public engine::Behaviour {
  ENGINE_COMPONENT(PlaySound, engine::Behaviour)
 public:
  Clip SoundToPlay, SoundToPlay2, SoundToPlay3, SoundToPlay4;
  engine::Ref<engine::AudioSource> source;
  void onCreate() override;
  void playSound();
  void playSound2();
  void playSound3();
  void playSound4();

 private:
  void oneShot(const Clip& c);
};

class PlayerSound : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerSound, engine::Behaviour)
 public:
  Clip footStep;
  engine::Ref<engine::AudioSource> audioS;
  Clip footStep1;
  engine::Ref<engine::AudioSource> audioS1;
  void Footstep();
  void Footstep1();
};

class AudioDelay : public engine::Behaviour {
  ENGINE_COMPONENT(AudioDelay, engine::Behaviour)
 public:
  engine::Ref<engine::AudioSource> myAudio;
  void onStart() override;
};

class ExempleClass : public engine::Behaviour {
  ENGINE_COMPONENT(ExempleClass, engine::Behaviour)
 public:
  Clip otherClip;
  void onStart() override;

 private:
  engine::Sequence playThenSwitch();
};

class ExempleScripte : public engine::Behaviour {
  ENGINE_COMPONENT(ExempleScripte, engine::Behaviour)
 public:
  engine::Ref<engine::AudioSource> audioData;
  void onStart() override;
  /// The two on-screen controls: pause (logging where) and continue where it was paused.
  void Pause();
  void Continue();
};

/// The menus' click for buttons that cannot bind the scene's sounds: a template's buttons bind
/// only inside the template, so a pop-up gives each of its buttons this sound when it is made.
namespace menus {
inline constexpr const char* kClickClip = "UIClick";
/// Plays the click once through the first running `PlaySound`'s source (the scene's or the
/// navigation bar's menu sounds, at the effects volume); silent in a scene without one.
void playClick(engine::World& world);
/// Every button in `root`'s subtree, inactive ones too, plays the click when clicked.
void clickOnButtons(engine::SceneObject& root);
}  // namespace menus

/// Does nothing.
class AudioPlayer : public engine::Behaviour {
  ENGINE_COMPONENT(AudioPlayer, engine::Behaviour)
};

}  // namespace shmup
