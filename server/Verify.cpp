// Recording checks, the content hash and the headless replay. The game is started from an
// argument vector (never through a shell), with its output sent to a file of its own.
#include "server/Verify.h"

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// Decides whether a recorded run proves its claimed result. readRecording() vets the text and
// extracts the facts the game needs. replay() runs that same check again, writes the recording to
// a temporary folder, starts the game there as a child process and polls it until it exits.
// readDump() then turns the game's JSON dump into an Outcome, which judge() compares with the
// claim. Refusals and failures to reach a verdict travel separately: a refusal is replay()'s
// return value, while a failure leaves the return empty and fills `why`. The child inherits this
// process's environment through `environ`.
extern char** environ;

namespace server::verify {

namespace fs = std::filesystem;

namespace {
// what a player's device produces; "click" and "call" are a test script's commands
const std::vector<std::string_view> kPlayerInput = {
    "key",   "button", "axis",   "pointer", "pointer-button", "touch", "accel",
    "wheel", "focus",  "screen", "pad",     "gesture",        "step",  "quit"};
}  // namespace

std::optional<RecordingFacts> readRecording(std::string_view text, int64_t maxFrames,
                                            std::string* why) {
  // The bytes are read as unsigned so that UTF-8 text passes: a plain char may be signed, and
  // bytes from 0x80 up would then be negative and count as below 0x20.
  for (unsigned char ch : text)
    if ((ch < 0x20 && ch != '\n' && ch != '\r' && ch != '\t') || ch == 0x7f) {
      *why = "the recording is not text (it holds control characters)";
      return std::nullopt;
    }
  auto header = engine::readReplayHeader(text);
  if (!header) {
    *why = "the recording has no recording header (\"# shmup input recording\")";
    return std::nullopt;
  }
  // replay() hands the scene to the game as a bare argument, so only a plain name passes:
  // "stages/one" and "one.json" are both refused.
  if (header->scene.empty() || header->scene.find('/') != std::string::npos ||
      header->scene.ends_with(".json")) {
    *why = "the recording names no scene of the game";
    return std::nullopt;
  }
  // The parsed script is dropped; only whether it throws matters here. The loop below walks the
  // text again because its rules are stricter than the script reader's and its messages need line
  // numbers.
  try {
    engine::InputScript::parse(text, "recording");
  } catch (const engine::InputScriptError& e) {
    *why = std::string("the recording does not read: ") + e.what();
    return std::nullopt;
  }
  RecordingFacts f;
  f.scene = header->scene;
  f.seed = header->seed;
  f.step = header->step;
  f.physicsStep = header->physicsStep;
  f.width = header->width;
  f.height = header->height;
  bool quit = false;
  // Starts below zero so that a first input on frame 0 passes the order check.
  int64_t last = -1;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    // Cuts comments, header lines included, down to nothing, so the next test skips them. They
    // still count in `n`, which keeps the reported line numbers true to the uploaded text.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string mark, kind;
    if (!(words >> mark)) continue;
    words >> kind;
    if (!mark.starts_with("@") || mark.starts_with("@t=")) {
      *why = fmt::format("recording line {}: a recording marks its frames by number (@N)", n);
      return std::nullopt;
    }
    // A mark with nothing after it leaves `kind` empty, which is not in the list, so it is refused
    // here too.
    if (std::find(kPlayerInput.begin(), kPlayerInput.end(), kind) == kPlayerInput.end()) {
      *why = fmt::format("recording line {}: \"{}\" is not a player's input", n, kind);
      return std::nullopt;
    }
    int64_t frame = 0;
    try {
      // Drops the "@", so "@120" gives 120. stoll throws both when no number follows and when it
      // is too large for 64 bits, and either ends as a refusal.
      frame = std::stoll(mark.substr(1));
    } catch (const std::exception&) {
      *why = fmt::format("recording line {}: the frame number does not read", n);
      return std::nullopt;
    }
    // Equal numbers are allowed, since one frame can hold several inputs: @5 then @5 passes, @5
    // then @4 does not.
    if (frame < last) {
      *why = fmt::format("recording line {}: frames go back (the game writes them in order)", n);
      return std::nullopt;
    }
    // Tested before `quit` is set below, so the first quit line gets through while anything after
    // it, even a second quit, is refused.
    if (quit) {
      *why = fmt::format("recording line {}: input after the closing quit", n);
      return std::nullopt;
    }
    last = frame;
    if (kind == "quit") quit = true;
  }
  if (!quit) {
    *why = "the recording has no closing quit (it is not a finished run)";
    return std::nullopt;
  }
  // Frames count from 0, so with maxFrames 100 a quit on frame 99 passes and one on frame 100 is
  // refused as 101 frames.
  if (last >= maxFrames) {
    *why = fmt::format("the recording runs {} frames; at most {} are taken", last + 1, maxFrames);
    return std::nullopt;
  }
  f.lastFrame = last;
  return f;
}

std::optional<Outcome> readDump(std::string_view json, std::string* why) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  nlohmann::json d = nlohmann::json::parse(json, nullptr, false);
  if (d.is_discarded() || !d.is_object() || !d.contains("objects")) {
    *why = "the replay's dump does not read";
    return std::nullopt;
  }
  // Points into `d`, so it is valid only as long as `d` is. If several SceneManager components
  // carry fields, the last one found is used.
  const nlohmann::json* manager = nullptr;
  // Filled for all objects before any lookup, because the screens' paths are resolved only after
  // the loop and may name objects listed anywhere in the dump.
  std::map<std::string, bool> active;
  for (const auto& o : d["objects"]) {
    if (o.contains("path") && o["path"].is_string())
      active[o["path"].get<std::string>()] = o.value("active", false);
    if (!o.contains("components")) continue;
    for (const auto& c : o["components"])
      if (c.value("type", "") == "SceneManager" && c.contains("fields")) manager = &c["fields"];
  }
  if (!manager) {
    *why = "the replay did not end in a stage";
    return std::nullopt;
  }
  Outcome out;
  out.status = manager->value("currentSceneStatus", "");
  out.score = manager->value("totalScore", int64_t(0));
  double seconds = d.value("time", 0.0);
  // The dump's clock is in seconds: 83.4567 becomes 83457 ms.
  out.timeMs = std::llround(seconds * 1000.0);
  // The field holds the path of a screen object. The screen counts as shown only if that path is
  // in the dump and its object is active; a missing field, a non-string or an unknown path gives
  // false.
  auto shown = [&](const char* field) {
    auto it = manager->find(field);
    if (it == manager->end() || !it->is_string()) return false;
    auto at = active.find(it->get<std::string>());
    return at != active.end() && at->second;
  };
  // A win takes precedence if both screens are active. If neither is, the result stays empty and
  // judge() refuses the run.
  out.ended = out.status == "sceneEnd";
  if (out.ended)
    out.result = shown("winScreen") ? "win" : shown("gameOverScreen") ? "gameover" : "";
  return out;
}

namespace {
const char* resultName(const std::string& r) { return r == "win" ? "a win" : "a game over"; }
}  // namespace

// Tests run from the broadest to the finest, and the first mismatch is the reason given. An empty
// return means proven here, unlike in replay(), where it means no verdict.
std::optional<std::string> judge(const Outcome& outcome, const RunClaim& claim) {
  if (!outcome.ended || outcome.result.empty())
    return fmt::format("the replay did not reach the stage's end (the stage was {})",
                       outcome.status.empty() ? "not running" : outcome.status);
  if (outcome.result != claim.result)
    return fmt::format("the replay ended in {}, not in {}", resultName(outcome.result),
                       resultName(claim.result));
  if (outcome.score != claim.score)
    return fmt::format("the replay scored {}, not {}", outcome.score, claim.score);
  // the claim's time is the game's clock at the end, in milliseconds; one frame's rounding
  // either way is the same run
  if (std::llabs(outcome.timeMs - claim.timeMs) > 50)
    return fmt::format("the replay lasted {:.3f} s, not {:.3f} s", outcome.timeMs / 1000.0,
                       claim.timeMs / 1000.0);
  // A time that differs by exactly 50 ms still gets here; 51 ms does not.
  return std::nullopt;
}

std::optional<std::string> replay(const ReplaySetup& setup, const RunClaim& claim,
                                  const std::function<bool()>& heartbeat, std::string* why) {
  std::string facts;
  // The length limit is lifted: it applies when a recording is taken in, not when it is replayed.
  auto f = readRecording(claim.recording, INT64_MAX, &facts);
  if (!f) return facts;  // stored before a check was added: refused the same way
  std::error_code ec;
  fs::create_directories(setup.workDir, ec);
  // mkdtemp replaces the X's in place, so afterwards `tmpl` holds the real folder name.
  std::string tmpl = (fs::path(setup.workDir) / "replay-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    *why = "cannot make a folder for the replay in " + setup.workDir;
    return std::nullopt;
  }
  fs::path dir = tmpl;
  // Removes the folder on every return path. The error_code overload keeps a failed removal from
  // throwing out of the destructor.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{dir};
  {
    std::ofstream out(dir / "run.replay", std::ios::binary);
    out << claim.recording;
    if (!out) {
      *why = "cannot write the recording for the replay";
      return std::nullopt;
    }
  }
  // Steps are formatted with fmt because it prints the shortest text that reads back as the same
  // float: 1/60 gives 0.016666668, where std::to_string would round to 0.016667 and the replay
  // could drift. The frame limit leaves one spare: a quit on frame 599 gives 601.
  std::vector<std::string> args = {setup.game,
                                   f->scene,
                                   "--headless",
                                   "--input",
                                   (dir / "run.replay").string(),
                                   "--seed",
                                   std::to_string(f->seed),
                                   "--dt",
                                   fmt::format("{}", f->step),
                                   "--physics-dt",
                                   fmt::format("{}", f->physicsStep),
                                   "--width",
                                   std::to_string(f->width),
                                   "--height",
                                   std::to_string(f->height),
                                   "--frames",
                                   std::to_string(f->lastFrame + 2),
                                   "--dump",
                                   (dir / "dump.json").string(),
                                   "--save-path",
                                   ":memory:",
                                   "--content",
                                   setup.content};
  // These pointers lead into the strings of `args`, which must not change before execve. The array
  // and the log path are built before the fork because allocating in the child is not
  // async-signal-safe.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string log = (dir / "game.log").string();
  // the replay dies with the worker that started it (prctl), so a killed worker leaves no
  // game running on; between fork and exec only async-signal-safe calls
  pid_t pid = fork();
  if (pid < 0) {
    *why = std::string("cannot start the game: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // _exit skips destructors, so the child never runs Cleanup on the parent's folder. Code 127
    // tells the parent that the game did not start.
    if (out < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execve(setup.game.c_str(), argv.data(), environ);
    _exit(127);
  }
  auto started = std::chrono::steady_clock::now();
  auto lastBeat = started;
  int status = 0;
  for (;;) {
    // WNOHANG makes this return at once with 0 while the game still runs, leaving the loop free to
    // watch the timeout and the heartbeat.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    auto now = std::chrono::steady_clock::now();
    bool late = now - started > std::chrono::seconds(setup.timeoutSeconds);
    bool lost = false;
    if (now - lastBeat >= std::chrono::seconds(1)) {
      lastBeat = now;
      lost = !heartbeat();
    }
    if (late || lost) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that it does not stay behind as a zombie.
      waitpid(pid, &status, 0);
      *why = late ? fmt::format("the replay took longer than {} s", setup.timeoutSeconds)
                  : "the job was taken over by another worker";
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Gives the last non-empty line of the game's output, stdout and stderr together. It must be
  // called before `cleanup` removes the log.
  auto tail = [&] {
    std::ifstream in(log);
    std::string line, lastLine;
    while (std::getline(in, line))
      if (!line.empty()) lastLine = line;
    return lastLine;
  };
  // Comes before the exit code tests, because WEXITSTATUS means something only for a process that
  // exited normally.
  if (WIFSIGNALED(status)) {
    *why = fmt::format("the game died of signal {} during the replay", WTERMSIG(status));
    return std::nullopt;
  }
  if (WEXITSTATUS(status) == 127) {
    *why = "cannot start the game " + setup.game;
    return std::nullopt;
  }
  // Exit code 2 is a verdict against the recording; the other nonzero codes say nothing about the
  // run and go out through `why`.
  if (WEXITSTATUS(status) == 2) return "the game refused the recording: " + tail();
  if (WEXITSTATUS(status) != 0) {
    *why =
        fmt::format("the game failed during the replay (exit {}): {}", WEXITSTATUS(status), tail());
    return std::nullopt;
  }
  std::ifstream in(dir / "dump.json", std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  std::string dumpWhy;
  auto outcome = readDump(body.str(), &dumpWhy);
  if (!outcome) return dumpWhy;
  // Turns judge()'s empty "proven" into the "" that callers read as verified.
  return judge(*outcome, claim).value_or("");
}

}  // namespace server::verify
