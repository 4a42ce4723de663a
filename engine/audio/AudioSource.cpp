// Audio sources: the state machine (stopped, waiting for a delay, playing; paused on top) kept
// on the game clock, mirrored onto backend voices.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/reflect/TypeOf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps what a source plays as its own state and position, and passes the matching starts, pauses
// and stops to voices of the world's audio backend. The play calls set the state and advance()
// moves it on, through a main voice and a separate list of one-shots. Two flags silence the main
// voice: paused_, set by pause(), and held_, set from advance(). It sounds only while both are
// clear, so code that resumes it must check the other flag first.
void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip)
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("ignoreTimeScale", &AudioSource::ignoreTimeScale)
      .field("bus", &AudioSource::bus)
      .property("isPlaying", &AudioSource::isPlaying, [](AudioSource&, bool) {})
      .property("time", &AudioSource::time, &AudioSource::setTime)
      .call("Play", &AudioSource::play)
      .call("PlayDelayed", &AudioSource::playDelayed)
      .call("Pause", &AudioSource::pause)
      .call("UnPause", &AudioSource::unPause)
      .call("Stop", &AudioSource::stop);
}

AudioBackend& AudioSource::backend() const { return AudioSystem::of(world()).backend(); }

void AudioSource::setVolume(float v) {
  // NaN or infinity keeps the old volume; 1.5 becomes 1.
  volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : volume_;
  if (voice_) backend().setVolume(voice_, effectiveVolume());
  for (OneShot& s : oneShots_) backend().setVolume(s.voice, effectiveVolume(s.scale));
}

// Setting the current clip again leaves playback alone; another one stops the main voice first.
void AudioSource::setClip(AudioClip* c) {
  if (c == clip.get()) return;
  stop();
  clip.ptr = c;
  clip.name = c ? c->name() : std::string();
}

void AudioSource::startVoice() {
  stopVoice();
  if (const AudioClip* c = clip.get()) {
    voice_ = backend().play(*c, effectiveVolume(), loop, bus);
    // A voice started under a pause or hold is silenced at once and waits for unPause() or
    // setHeld().
    if (voice_ && (paused_ || held_)) backend().pause(voice_);
  }
}

void AudioSource::stopVoice() {
  if (voice_) backend().stop(voice_);
  voice_ = 0;
}

void AudioSource::play() {
  paused_ = false;
  time_ = 0;
  wait_ = 0;
  if (!clip) {
    stop();
    return;
  }
  state_ = State::Playing;
  startVoice();
}

void AudioSource::playDelayed(float seconds) {
  if (!clip) return;
  stopVoice();
  paused_ = false;
  time_ = 0;
  // A zero, negative or non-finite delay ends up as 0 and plays at once.
  wait_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
  state_ = State::Waiting;
  if (wait_ <= 0) play();
}

void AudioSource::playOneShot(AudioClip* c, float volumeScale) {
  if (!c || c->length() <= 0) return;
  float scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 1.f;
  VoiceId v = backend().play(*c, effectiveVolume(scale), false, bus);
  if (v && held_) backend().pause(v);
  // Kept even when no voice was given, so its time still runs out; state_ is untouched.
  oneShots_.push_back({c, c->length(), scale, v});
}

void AudioSource::pause() {
  if (!isPlaying() || paused_) return;
  paused_ = true;
  if (voice_) backend().pause(voice_);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  // During a hold only the flag clears; setHeld(false) resumes the voice later.
  if (voice_ && !held_) backend().resume(voice_);
}

// One-shots are left to finish; onDisable() ends those.
void AudioSource::stop() {
  stopVoice();
  state_ = State::Stopped;
  paused_ = false;
  time_ = 0;
  wait_ = 0;
}

void AudioSource::setTime(float seconds) {
  const AudioClip* c = clip.get();
  if (!c || !std::isfinite(seconds)) return;
  // the mixer plays chunks from their start; a jump shows in the state, the voice goes on
  time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(c->length()));
}

void AudioSource::setHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  AudioBackend& b = backend();
  // Releasing a hold leaves a paused voice paused.
  if (voice_ && !paused_) held ? b.pause(voice_) : b.resume(voice_);
  for (OneShot& s : oneShots_) held ? b.pause(s.voice) : b.resume(s.voice);
}

void AudioSource::advance(float dt, bool held) {
  setHeld(held && !ignoreTimeScale);
  if (held_) return;
  double step = std::max(0.f, dt);
  for (size_t i = 0; i < oneShots_.size();) {
    OneShot& s = oneShots_[i];
    s.left -= step;
    if (s.left <= 1e-9) {
      backend().stop(s.voice);
      // The last entry takes the freed place and i stays, so the moved one gets its step too.
      oneShots_[i] = oneShots_.back();
      oneShots_.pop_back();
    } else {
      ++i;
    }
  }
  if (paused_) return;
  if (state_ == State::Waiting) {
    wait_ -= step;
    if (wait_ > 1e-9) return;
    state_ = State::Playing;
    time_ = 0;
    startVoice();
    // With 0.01 s left and a step of 0.03, wait_ is -0.02 and the clip starts 0.02 s in.
    step = std::max(0.0, -wait_);  // the part of the frame past the delay
    wait_ = 0;
  }
  if (state_ != State::Playing) return;
  const AudioClip* c = clip.get();
  double length = c ? c->length() : 0;
  time_ += step;
  if (length <= 0) {
    stop();
  } else if (time_ + 1e-9 >= length) {
    if (loop) {
      // Copes with steps longer than the clip: 5 s in a 2 s clip lands on 1. The voice got the
      // loop flag at its start and is not restarted.
      time_ = std::fmod(time_, length);
    } else {
      stop();
    }
  }
}

void AudioSource::onEnable() {
  // the world's audio system steps every source from the first frame, even in a scene where
  // nothing has sounded yet (a delayed start waits on it)
  AudioSystem::of(world());
  oneShots_.reserve(8);
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  stop();
  for (OneShot& s : oneShots_) backend().stop(s.voice);
  oneShots_.clear();
  // Otherwise a play() on the next enable would start its voice paused.
  held_ = false;
}

// After an earlier onDisable() this finds no voice and an empty list.
void AudioSource::onDestroy() { onDisable(); }

}  // namespace engine
