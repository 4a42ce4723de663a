/// Application: what a running game asks of the program around it: to end after this frame,
/// and how many frames a second a window should keep to. A world system, so each run (and each
/// test's world) starts from the defaults.
#pragma once

#include "engine/core/World.h"

#include <string>

namespace engine {

class Application : public System {
 public:
  static constexpr int kOrder = order::kScenes;  // it runs no phase of its own
  /// The current world's.
  static Application& current() { return World::current().system<Application>(); }

  /// Ends the run once this frame is over (the runner stops before the next one).
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  /// Plays a recorded run (an input recording) from its start once this frame is over: a
  /// fresh world in the recording's scene, with its seed and steps; when it ends, the game
  /// starts afresh. The runner checks the file; one that cannot be played is an error line.
  void playReplay(std::string path) { replay_ = std::move(path); }
  const std::string& replayRequested() const { return replay_; }
  /// True in a world that plays a recording back (so a replay does not save itself again).
  bool playingBack() const { return playingBack_; }
  void setPlayingBack(bool on) { playingBack_ = on; }

  /// The UI-kit mode: the game shows the tour of its screens it was built with (what that is
  /// belongs to the game). Off unless `--ui-kit` or the game turns it on; once on, it stays on
  /// for the rest of the run, across scene loads and the fresh worlds of a replay.
  bool uiKit() const { return uiKit_; }
  void setUiKit(bool on) { uiKit_ = on; }

  /// Frames a second a windowed run keeps to; 0 or less means the platform's default (60).
  /// Headless runs step at their fixed --dt whatever this says.
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  /// The frame budget a window sleeps out, in seconds.
  double frameBudget() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60); }

  /// While set (a stage in play) the screen is kept from dimming and locking, where the
  /// platform can ask the device for that.
  void setKeepScreenOn(bool on) { keepScreenOn_ = on; }
  bool keepScreenOn() const { return keepScreenOn_; }

 private:
  bool quit_ = false;
  bool playingBack_ = false;
  bool uiKit_ = false;
  std::string replay_;
  int targetFrameRate_ = -1;
  bool keepScreenOn_ = false;
};

}  // namespace engine
