// The harness's processes, HTTP client and win recording.
#include "ServerHarness.h"
#include "engine/scene/ContentHash.h"

#include "server/Verify.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

namespace servertest {

namespace fs = std::filesystem;
using nlohmann::json;

// The child already held is stopped first, since overwriting its pid would leave it running with
// nobody to reap it. Clearing the source's pid keeps ownership single: the temporary that start()
// returns is destroyed right after the assignment and would otherwise stop the new child.
Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    stop();
    pid_ = o.pid_;
    log_ = std::move(o.log_);
    o.pid_ = -1;
  }
  return *this;
}

Process Process::start(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& log) {
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of `all`, so `all` must not change or go out of scope
  // before execv; execv also needs the closing null pointer.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  Process p;
  p.log_ = log;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // Parent and child both set the group, because either may run first after the fork. This way the
  // group exists before kill9() can signal it, and its id equals the child's pid.
  if (pid > 0) setpgid(pid, pid);
  p.pid_ = pid;
  return p;
}

bool Process::running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

// Polls every 50 ms rather than blocking, so the time limit holds. A collected child clears pid_,
// which makes later stop() and kill9() calls do nothing. Death by signal is reported as 128 plus
// the signal number, so SIGKILL (9) gives 137.
int Process::wait(int seconds) {
  if (pid_ <= 0) return -1;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void Process::kill9() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait is short; it collects the child itself, not
  // the processes that child started.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// SIGTERM goes to the child alone, giving it up to 10 seconds to shut down in order; only when
// wait() reports -1 is the whole group killed.
void Process::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (wait(10) == -1) kill9();
}

std::string Process::logText() const {
  std::ifstream in(log_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TempDir::TempDir() {
  fs::create_directories(SHMUP_TEST_WORK_DIR);
  std::string tmpl = std::string(SHMUP_TEST_WORK_DIR) + "/run-XXXXXX";
  // mkdtemp replaces the X's in place, so tmpl then holds the real name. If it fails, path stays
  // empty and the destructor removes nothing.
  if (mkdtemp(tmpl.data())) path = tmpl;
}
TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

std::string postgresUrl() {
  const char* url = std::getenv("SHMUP_TEST_POSTGRES_URL");
  return url ? url : "";
}

// Fills the name up to 14 characters: "Winner" gets 8 random letters, while a prefix of 14 or more
// is returned unchanged.
std::string uniqueName(const std::string& prefix) {
  static std::mt19937_64 rng{std::random_device{}()};
  std::string out = prefix;
  std::uniform_int_distribution<int> letter(0, 25);
  while (out.size() < 14) out += char('a' + letter(rng));
  return out;
}

std::string contentDir() { return std::string(SHMUP_SOURCE_DIR) + "/content"; }

std::string contentHash() {
  // Computed on the first call and kept, so content edited while the tests run does not change the
  // hash.
  static std::string hash = engine::content::folderHash(contentDir());
  return hash;
}

Server::Server(const std::string& database, const std::vector<std::string>& extra)
    : database_(database) {
  static int serial = 0;
  std::string log = std::string(SHMUP_TEST_WORK_DIR) + "/server-" + std::to_string(getpid()) + "-" +
                    std::to_string(++serial) + ".log";
  // Process::start appends to its log, so a leftover file could show an old "listening" line and
  // yield the wrong port.
  std::remove(log.c_str());
  // Port 0 lets the system pick a free port, which is then read back from the server's log.
  std::vector<std::string> args = {"--port", "0",         "--database",
                                   database, "--content", contentDir()};
  args.insert(args.end(), extra.begin(), extra.end());
  process_ = Process::start(SHMUP_SERVER_BIN, args, log);
  std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
  // Allows about 30 seconds (600 polls of 50 ms) and gives up sooner if the server exits.
  for (int i = 0; i < 600 && process_.running(); ++i) {
    std::smatch m;
    std::string text = process_.logText();
    if (std::regex_search(text, m, listening)) {
      port_ = std::stoi(m[1]);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "shmup-server did not start:\n" << process_.logText();
}

Reply Server::call(const std::string& method, const std::string& path,
                   const std::optional<json>& body, const std::string& token,
                   const std::string& rawBody) {
  httplib::Client cli("127.0.0.1", port_);
  cli.set_read_timeout(60, 0);
  cli.set_write_timeout(60, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // A given body wins over rawBody; rawBody lets a test send text that is not valid JSON. Only
  // POST and PUT carry the payload.
  std::string payload = body ? body->dump() : rawBody;
  auto send = [&] {
    if (method == "POST") return cli.Post(path, headers, payload, "application/json");
    if (method == "PUT") return cli.Put(path, headers, payload, "application/json");
    if (method == "DELETE") return cli.Delete(path, headers);
    return cli.Get(path, headers);
  };
  httplib::Result r = send();
  Reply reply;
  if (!r) return reply;
  reply.status = r->status;
  reply.text = r->body;
  // With exceptions off, a reply that is not JSON, such as a downloaded recording, leaves a
  // discarded value in body; the text field still has it as received.
  reply.body = json::parse(r->body, nullptr, false);
  return reply;
}

std::string Server::signUp(const std::string& name, const std::string& password) {
  Reply r = call("POST", "/v1/accounts", json{{"name", name}, {"password", password}});
  // 409 is taken to mean the name is already registered, so the same name and password are used to
  // sign in.
  if (r.status == 409)
    r = call("POST", "/v1/sessions", json{{"name", name}, {"password", password}});
  EXPECT_TRUE(r.status == 201 || r.status == 200) << r.text;
  return r.body.is_object() ? r.body.value("token", "") : "";
}

namespace {
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game binary's change time and size, so a rebuilt game records its win again.
std::string gameStamp() {
  struct stat st {};
  stat(SHMUP_GAME_BIN, &st);
  return std::to_string(st.st_mtime) + "-" + std::to_string(st.st_size);
}

WinRun makeWinRun() {
  std::string dir = SHMUP_TEST_WORK_DIR;
  fs::create_directories(dir);
  std::string stem = dir + "/win-" + contentHash().substr(0, 16) + "-" + gameStamp();
  // one test process records it; the others wait for the file
  int lock = open((dir + "/win.lock").c_str(), O_RDWR | O_CREAT, 0600);
  // Held until the result files are written, so a second test process waits here and then finds
  // them. The kernel drops the lock if its holder dies.
  flock(lock, LOCK_EX);
  WinRun run;
  // The .json is written after the .replay, so its presence means the recording beside it was
  // already written.
  if (fs::exists(stem + ".json")) {
    json facts = json::parse(readFile(stem + ".json"));
    run = WinRun{readFile(stem + ".replay"), facts["score"], facts["time"]};
    flock(lock, LOCK_UN);
    close(lock);
    return run;
  }
  // the pilot flies the stage and the game records its input; the run is then ended a few
  // frames after the win, before the pilot leaves the win screen
  std::string full = stem + ".full", log = stem + ".log";
  Process rec =
      Process::start(SHMUP_GAME_BIN,
                     {"04_StageStart", "--headless", "--autopilot", "--record", full, "--log", log,
                      "--frames", "13500", "--save-path", ":memory:", "--content", contentDir()},
                     stem + ".out");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns a WinRun.
  EXPECT_EQ(rec.wait(1200), 0) << rec.logText();
  int64_t win = -1;
  std::ifstream lines(log);
  for (std::string line; win < 0 && std::getline(lines, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.value("msg", "") == "Win") win = j.value("frame", int64_t(-1));
  }
  EXPECT_GT(win, 0) << "the pilot did not win 04_StageStart";
  int64_t end = win + 6;
  std::stringstream cut;
  std::istringstream text(readFile(full));
  for (std::string line; std::getline(text, line);) {
    // Input lines start with "@" and a frame number; those from `end` on are dropped and other
    // lines kept. With a win at frame 9000, end is 9006: "@9005" stays, "@9006" goes, and "@9006
    // quit" is added as the last line.
    if (line.starts_with("@") && std::stoll(line.substr(1)) >= end) continue;
    cut << line << "\n";
  }
  cut << "@" << end << " quit\n";
  run.recording = cut.str();
  std::ofstream(stem + ".replay", std::ios::binary) << run.recording;
  // Score and time come from replaying the shortened recording, not from the pilot's longer
  // flight, so the claim matches what a replay of this same text gives.
  Process replay =
      Process::start(SHMUP_GAME_BIN,
                     {"04_StageStart", "--headless", "--input", stem + ".replay", "--dump",
                      stem + ".dump", "--save-path", ":memory:", "--content", contentDir()},
                     stem + ".out");
  EXPECT_EQ(replay.wait(1200), 0) << replay.logText();
  std::string why;
  auto outcome = server::verify::readDump(readFile(stem + ".dump"), &why);
  EXPECT_TRUE(outcome && outcome->result == "win") << why;
  if (outcome) {
    run.score = outcome->score;
    run.time = double(outcome->timeMs) / 1000.0;
    std::ofstream(stem + ".json") << json{{"score", run.score}, {"time", run.time}}.dump();
  }
  // Only the .replay and .json stay, the two files the early return above reads.
  for (const char* ext : {".full", ".log", ".dump", ".out"}) std::remove((stem + ext).c_str());
  flock(lock, LOCK_UN);
  close(lock);
  return run;
}
}  // namespace

const WinRun& winRun() {
  // Built once per process, on first use; the file lock in makeWinRun covers the other processes.
  static WinRun run = makeWinRun();
  return run;
}

// Every claim here agrees with the recording; tests alter single fields of the result to forge
// one. Sending the same uploadId again stands for a client's retry.
json uploadOf(const WinRun& run, const std::string& uploadId) {
  return {{"uploadId", uploadId},   {"recording", run.recording},
          {"difficulty", "normal"}, {"contentHash", contentHash()},
          {"result", "win"},        {"score", run.score},
          {"time", run.time}};
}

Process startWorker(const std::string& database, const std::string& log,
                    const std::vector<std::string>& extra) {
  // A worker is the server binary in another mode, linked to a Server by the shared database. The
  // caller owns the returned Process, and the worker stops when it is destroyed.
  std::vector<std::string> args = {"--worker",     "--database", database,
                                   "--content",    contentDir(), "--game",
                                   SHMUP_GAME_BIN, "--work-dir", SHMUP_TEST_WORK_DIR};
  args.insert(args.end(), extra.begin(), extra.end());
  return Process::start(SHMUP_SERVER_BIN, args, log);
}

}  // namespace servertest
