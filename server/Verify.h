/// Proving a run: the checks an uploaded recording passes before it is queued, the content
/// folder's hash, and the replay itself (the game binary run headless on the recording, its
/// final state read from the dump and held against the claim).
#pragma once

#include "server/Store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::verify {

/// What the recording's header and lines say about the run.
struct RecordingFacts {
  std::string scene;
  uint64_t seed = 1;
  float step = 1.f / 60.f;
  float physicsStep = 1.f / 50.f;
  int width = 1280, height = 720;
  int64_t lastFrame = 0;  // the frame of its closing quit
};

/// Reads and checks an uploaded recording: the game's recording header, lines the game's
/// script reader takes, only a player's input (no scripted clicks or calls), frames by number,
/// a closing quit, at most `maxFrames` frames. Returns the facts, or nothing and `why`.
std::optional<RecordingFacts> readRecording(std::string_view text, int64_t maxFrames,
                                            std::string* why);

/// The final state of a replay, read from its dump.
struct Outcome {
  bool ended = false;  // the stage reached its end
  std::string result;  // "win" or "gameover" when ended
  int64_t score = 0;
  int64_t timeMs = 0;
  std::string status;  // the stage's status as the dump names it
};
/// Reads a dump; nothing and `why` when it holds no stage.
std::optional<Outcome> readDump(std::string_view json, std::string* why);

/// Why the outcome does not prove the claim, or nothing when it does.
std::optional<std::string> judge(const Outcome& outcome, const RunClaim& claim);

struct ReplaySetup {
  std::string game;     // the game binary
  std::string content;  // its content folder
  std::string workDir;  // where each replay's files go for its lifetime
  int timeoutSeconds = 600;
};

/// Replays `claim.recording` with the game headless and judges it. `heartbeat` is called about
/// every second while the replay runs; when it returns false the replay is stopped and nothing
/// is judged. Returns the refusal reason, "" when verified, or nothing when no verdict could be
/// reached (`why` says why).
std::optional<std::string> replay(const ReplaySetup& setup, const RunClaim& claim,
                                  const std::function<bool()>& heartbeat, std::string* why);

}  // namespace server::verify
