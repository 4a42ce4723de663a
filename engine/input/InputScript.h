/// InputScript: an input file replayed frame by frame, for headless runs and scenario tests.
/// One event a line, after a time mark: "@N" (frame N, from 0) or "@t=S" (the first frame at
/// or after S unscaled seconds); "#" starts a comment; events due at one frame apply in file
/// order. Click, call and quit are handed on as commands (see Input::setCommandHandler).
///
///   @0     key space down          @10 axis Horizontal 1        @t=2.5 pointer 640 360
///   @40    pointer-button 0 down   @50 touch 1 begin 100 200    @60    accel 0 0 -1
///   @70    click Canvas/Start/StartButton
///   @80    call Canvas/Pause SceneManager.Pause true
///   @900   quit
///
/// What a recording adds (see InputRecorder): "wheel N", "gesture FINGERS PINCH X Y TURN",
/// "screen W H", "focus gained|lost", "pad ID connect|disconnect", "pad ID CONTROL VALUE" and
/// "step SECONDS" (the step frames run at from then on; read by the runner, not the input).
///
/// A token with spaces is written in double quotes: click "Canvas/Start Button".
#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A script that did not parse; what() lists the first hundred bad lines as "file:line:
/// problem", then how many more there were.
class InputScriptError : public std::runtime_error {
 public:
  explicit InputScriptError(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

class InputScript {
 public:
  /// Parses a whole script; throws InputScriptError naming the malformed lines. Events are
  /// sorted once here, so handing them out costs nothing per line.
  static InputScript parse(std::string_view text, std::string fileName = "<script>");
  /// Reads and parses a file; a file that cannot be read is an InputScriptError too.
  static InputScript load(const std::string& path);

  /// Appends to `out` the events due before frame `frame` runs (its frame number reached, or
  /// its time mark at or before `unscaledTime`) that were not handed out before, in file
  /// order within a frame. Returns how many it appended.
  size_t due(int64_t frame, double unscaledTime, std::vector<const InputEvent*>& out);
  /// The step frame `frame` runs at: the last `step` line at or before it, else `fallback`.
  /// Asked frame by frame, in order.
  float stepAt(int64_t frame, float fallback);
  bool hasSteps() const { return !steps_.empty(); }
  /// Every event has been handed out.
  bool finished() const { return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size(); }
  size_t size() const { return byFrame_.size() + byTime_.size(); }
  const std::string& fileName() const { return file_; }

 private:
  struct Timed {
    int64_t frame = 0;   // for "@N"
    double seconds = 0;  // for "@t=S"
    InputEvent event;
  };
  std::string file_;
  std::vector<Timed> byFrame_, byTime_;  // each stably sorted by its mark
  size_t nextFrame_ = 0, nextTime_ = 0;
  std::vector<std::pair<int64_t, float>> steps_;  // (frame, step), by frame
  size_t nextStep_ = 0;
  float step_ = 0;
};

/// The backend that replays a script into the input state.
class ScriptedInput : public InputBackend {
 public:
  explicit ScriptedInput(InputScript script) : script_(std::move(script)) { due_.reserve(16); }
  void poll(Input& input, int64_t frame, double unscaledTime) override;
  const InputScript& script() const { return script_; }
  InputScript& script() { return script_; }

 private:
  InputScript script_;
  std::vector<const InputEvent*> due_;
};

}  // namespace engine
