/// InputRecorder: writes the input a run reads as an input script (frame-numbered, with the
/// seed, scene and step in its header) so that `--input FILE --seed S` replays the run. When
/// given a file it appends the whole run to it, flushed every frame, so a run that dies leaves
/// its script whole up to its last frame. In memory it keeps the current attempt only (a
/// "Save replay" button writes it): a new scene or a restart begins a new recording, its
/// frames counted from 0 and its header naming the scene and where the random sequence stood,
/// and the old one is dropped, so memory stays flat however long the game runs.
#pragma once

#include "engine/input/InputEvent.h"
#include "engine/math/Random.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What a replay needs besides its events, as the header's comment lines say it.
struct ReplayHeader {
  std::string scene;  // the scene the run started in
  uint64_t seed = 1;
  float step = 1.f / 60.f;         // the frame step (frames that differed carry `step` lines)
  float physicsStep = 1.f / 50.f;  // the fixed physics step
  int width = 1280, height = 720;  // the screen the run started with
  /// Where the global random sequence stood as the scene was built (a recording that begins
  /// after the run's start); without it the seed decides.
  std::optional<Random::State> random;
};

/// Reads the header of a recorded script; nothing when the text has none (a hand-written
/// script); a field the header leaves out keeps its default.
std::optional<ReplayHeader> readReplayHeader(std::string_view text);

class InputRecorder {
 public:
  explicit InputRecorder(ReplayHeader header);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Writes the script to `path` as well, from its header on; false (and `why`) when the file
  /// cannot be made.
  bool writeTo(const std::string& path, std::string* why);

  /// A new attempt begins (a scene is about to be built, a stage restarts in place): from the
  /// next step() on, the memory holds a recording of its own, starting in `scene` with the
  /// random sequence at `random`; the file goes on with the whole run.
  void beginAttempt(std::string scene, Random::State random);

  /// The frame's step, before the frame runs: written only when it differs from the last.
  void step(int64_t frame, float dt);
  /// One event applied before frame `frame` ran.
  void record(int64_t frame, const InputEvent& e);
  /// The screen size as the input reports it; written when it changes.
  void screen(int64_t frame, int width, int height);
  /// The frame's events are complete: the file gets them now.
  void endFrame();
  /// The run ended after frame `lastFrame`: a quit there, unless one was recorded already,
  /// so the replay stops where the run did.
  void finish(int64_t lastFrame);

  /// The header of the attempt being recorded.
  const ReplayHeader& header() const { return header_; }
  /// The attempt's script so far, its frames counted from its first.
  const std::string& text() const { return text_; }
  /// The attempt's script of the run's frames before `frame`, ending with a quit after the
  /// last of them: the attempt as it stood when frame `frame` began.
  std::string before(int64_t frame) const;
  /// The run's frame the attempt's frame 0 is.
  int64_t firstFrame() const { return base_; }
  /// The memory the attempt's script holds (bounded between attempts).
  size_t capacity() const { return text_.capacity(); }

  /// What a recording reserves at its start, and adds when that is full: a few minutes of
  /// busy play, without a reallocation of the whole at once.
  static constexpr size_t kReserve = 256 << 10;

 private:
  void writeHeader();
  void startAttempt(int64_t frame);
  void room();
  int64_t local(int64_t frame) const { return frame > base_ ? frame - base_ : 0; }

  ReplayHeader header_;
  std::string text_;
  std::FILE* file_ = nullptr;
  size_t written_ = 0;  // how much of text_ the file has
  size_t headerEnd_ = 0;
  int64_t base_ = 0;      // the run's frame of the attempt's frame 0
  bool pending_ = false;  // beginAttempt() was called; the next step() starts it
  float lastStep_ = 0;
  int screenW_ = 0, screenH_ = 0;
  bool quitSeen_ = false;
};

}  // namespace engine
