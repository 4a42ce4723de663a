/// InputRecorder: writes the input a run reads as an input script (frame-numbered, with the
/// seed, scene and step in its header) so that `--input FILE --seed S` replays the run. The
/// text is kept whole in memory (a "Save replay" button writes the run so far) and, when given
/// a file, appended to it and flushed every frame, so a run that dies leaves its script whole
/// up to its last frame.
#pragma once

#include "engine/input/InputEvent.h"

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

  const ReplayHeader& header() const { return header_; }
  /// The whole script so far.
  const std::string& text() const { return text_; }
  /// The script of the frames before `frame`, ending with a quit after the last of them: the
  /// run as it stood when frame `frame` began.
  std::string before(int64_t frame) const;

 private:
  ReplayHeader header_;
  std::string text_;
  std::FILE* file_ = nullptr;
  size_t written_ = 0;  // how much of text_ the file has
  size_t headerEnd_ = 0;
  float lastStep_ = 0;
  int screenW_ = 0, screenH_ = 0;
  bool quitSeen_ = false;
};

}  // namespace engine
