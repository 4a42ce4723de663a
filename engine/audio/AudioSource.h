/// AudioSource: a component that plays clips: its own clip (play, delayed play, pause and
/// resume, stop, loop, volume, playback time) and one-shots that overlap anything it plays.
/// Its state runs on the game clock whatever the backend: a clip "plays" for its length, and
/// holds while the time scale is 0 (unless ignoreTimeScale), so headless runs see what players
/// hear. Everything it plays sounds on a bus of the mix (music or effects, each at the volume
/// the player keeps): the one its `bus` names, or on Auto the bus of the clip it plays.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace engine {

inline EnumDesc describeEnum(AudioBus*) { return {{"Auto", 0}, {"Music", 1}, {"Effects", 2}}; }

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource, Component)
 public:
  Asset<AudioClip> clip;
  bool loop = false;
  /// Starts its clip whenever it is enabled.
  bool playOnAwake = true;
  bool mute = false;
  /// Keeps playing while the game is paused (menu sounds).
  bool ignoreTimeScale = false;
  /// The bus of the mix it plays on; Auto: the bus of each clip it plays (music clips are
  /// marked as such, everything else is an effect).
  AudioBus bus = AudioBus::Auto;

  float volume() const { return volume_; }
  /// Clamped to [0, 1]; applies to what already plays, one-shots included.
  void setVolume(float v);

  AudioClip* getClip() const { return clip.get(); }
  /// Gives it a clip (stopping the one it played); nullptr clears it.
  void setClip(AudioClip* c);

  /// From the start of its clip (a restart if it already plays); nothing without a clip.
  void play();
  /// Plays after `seconds` of game time; counts as playing from now, at time 0 until it sounds.
  void playDelayed(float seconds);
  /// Plays `c` once over whatever plays, at volume × volumeScale; its own clip is untouched.
  void playOneShot(AudioClip* c, float volumeScale = 1);
  void pause();
  /// Resumes where pause() held it.
  void unPause();
  void stop();

  /// Its own clip is playing (or waiting for its delay) and not paused; one-shots do not count.
  bool isPlaying() const {
    return (state_ == State::Playing || state_ == State::Waiting) && !paused_;
  }
  bool isPaused() const { return paused_; }
  /// Seconds into its clip.
  float time() const { return static_cast<float>(time_); }
  void setTime(float seconds);
  int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

  /// Advances by one frame of game time; the audio system calls it after onLateFrame.
  /// `held` is true while the time scale holds the game (and this source heeds it).
  void advance(float dt, bool held);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  enum class State { Stopped, Waiting, Playing };
  AudioBackend& backend() const;
  float effectiveVolume(float scale = 1) const { return mute ? 0.f : volume_ * scale; }
  void startVoice();
  void stopVoice();
  void setHeld(bool held);

  float volume_ = 1;
  State state_ = State::Stopped;
  bool paused_ = false;
  bool held_ = false;
  double time_ = 0;
  double wait_ = 0;
  VoiceId voice_ = 0;
  struct OneShot {
    const AudioClip* clip;
    double left;
    float scale;
    VoiceId voice;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
