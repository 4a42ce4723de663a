// shmup-server: the online service (accounts, boards proven by replay, cloud saves) or, with
// --worker, one of the processes that verify uploaded runs.
#include "engine/scene/ContentHash.h"
#include "server/Accounts.h"
#include "server/Service.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include <CLI/CLI.hpp>

namespace {
// Reads the command line, checks it, and then runs the HTTP service, the verification worker, or
// both in one process. The steps build on each other: options, libsodium, certificate rules,
// content hash and scene list, game binary, then the database and its migration, with the service
// or worker last. These two share the flag stopping, which the signal handler sets and their loops
// read. Of the exit codes set here, 2 means settings that cannot be used and 1 that libsodium or
// the database failed.
std::atomic<bool> stopping{false};
// A signal handler may do very little, so this only sets the flag; serve and work poll it.
void onSignal(int) { stopping = true; }

// Compares the text and looks nothing up, so another name for this same machine is refused without
// a certificate.
bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  server::Config c;
  bool worker = false, withWorker = false, once = false, printHash = false;
  int pool = 8;
  CLI::App cli{"shmup-server: accounts, world boards proven by replay, and cloud saves",
               "shmup-server"};
  cli.add_option("--port", c.port, "port to listen on (0: any free one, printed at start)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--host", c.host, "address to listen on (only 127.0.0.1 without a certificate)");
  cli.add_option("--database", c.database, "a file path (SQLite) or postgresql://... (PostgreSQL)");
  cli.add_option("--cert", c.cert, "TLS certificate (PEM); with --key, serves HTTPS")
      ->check(CLI::ExistingFile);
  cli.add_option("--key", c.key, "TLS private key (PEM)")->check(CLI::ExistingFile);
  cli.add_option("--content", c.content, "the game's content folder")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--game", c.game,
                 "the game binary replays run with (default: shmup beside "
                 "this program)");
  cli.add_flag("--worker", worker, "verify uploaded runs instead of serving");
  cli.add_flag("--with-worker", withWorker,
               "serve and verify in one process (SQLite, one "
               "machine)");
  cli.add_flag("--once", once, "with --worker: stop when no run waits");
  cli.add_flag("--content-hash", printHash, "print the content folder's hash and exit");
  cli.add_option("--session-seconds", c.sessionSeconds, "how long a sign-in lasts")
      ->check(CLI::Range(int64_t(1), int64_t(1) << 40));
  cli.add_option("--name-limit", c.nameLimit,
                 "sign-in attempts per pilot name per window (0: no limit)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--address-limit", c.addressLimit,
                 "sign-in and register attempts per address per window (0: no limit)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--limit-window", c.limitWindowSeconds, "the rate limits' window in seconds")
      ->check(CLI::Range(1, 86400));
  cli.add_option("--lease-seconds", c.leaseSeconds,
                 "how long a worker holds a run without a sign of life")
      ->check(CLI::Range(2, 86400));
  cli.add_option("--replay-timeout", c.replayTimeout, "seconds a replay may take")
      ->check(CLI::Range(1, 86400));
  cli.add_option("--jobs", c.jobs, "replays one worker runs at once")->check(CLI::Range(1, 64));
  cli.add_option("--work-dir", c.workDir, "where replays keep their files");
  cli.add_option("--threads", c.threads, "request threads (default: the machine's cores)")
      ->check(CLI::Range(1, 1024));
  cli.add_option("--pool", pool, "database connections per process (PostgreSQL)")
      ->check(CLI::Range(1, 256));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help arrives here too, as CLI11 throws for it; exit prints the text and returns the code,
    // 0 for help.
    return cli.exit(e);
  }
  if (!server::accounts::init()) {
    std::cerr << "shmup-server: libsodium cannot start on this machine" << std::endl;
    return 1;
  }
  if (c.cert.empty() != c.key.empty()) {
    std::cerr << "shmup-server: --cert and --key go together" << std::endl;
    return 2;
  }
  // Passwords and tokens would otherwise cross the network unencrypted.
  if (c.cert.empty() && !isLoopback(c.host)) {
    std::cerr << "shmup-server: without --cert/--key the server listens on 127.0.0.1 only"
              << std::endl;
    return 2;
  }
  try {
    c.contentHash = engine::content::folderHash(c.content);
    std::ifstream build(fs::path(c.content) / "build.json");
    // With exceptions off, a missing or malformed build.json gives a discarded value, which the
    // check below turns into one clear message.
    auto list = nlohmann::json::parse(build, nullptr, false);
    if (list.is_discarded() || !list.contains("scenes") || !list["scenes"].is_array())
      throw std::runtime_error(c.content + "/build.json does not list the game's scenes");
    for (const auto& s : list["scenes"])
      if (s.is_string()) c.scenes.push_back(s.get<std::string>());
  } catch (const std::exception& e) {
    std::cerr << "shmup-server: cannot read the content folder " << c.content << ": " << e.what()
              << std::endl;
    return 2;
  }
  // Comes before the database is opened, so the hash can be printed without one.
  if (printHash) {
    std::cout << c.contentHash << std::endl;
    return 0;
  }
  if (worker || withWorker) {
    if (c.game.empty()) {
      // Without --game, the link /proc/self/exe gives this program's own path, so
      // /opt/a/shmup-server leads to /opt/a/shmup. If the link cannot be read, the path is just
      // "shmup", which the access check then tests.
      std::error_code ec;
      fs::path self = fs::read_symlink("/proc/self/exe", ec);
      c.game = (self.parent_path() / "shmup").string();
    }
    if (access(c.game.c_str(), X_OK) != 0) {
      std::cerr << "shmup-server: no game binary to replay with at " << c.game << " (--game PATH)"
                << std::endl;
      return 2;
    }
    // Made absolute so that the path means the same from another working directory.
    c.content = fs::absolute(c.content).string();
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // A client that hangs up during an answer then causes a failed write instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<server::Database> db;
  try {
    db = server::Database::open(c.database, pool);
    server::Store(*db).migrate();
  } catch (const std::exception& e) {
    std::cerr << "shmup-server: " << e.what() << std::endl;
    return 1;
  }
  server::Store store(*db);
  std::cout << "shmup-server " << server::kVersion << ": database " << server::kindName(db->kind())
            << ", content " << c.contentHash << std::endl;
  if (worker) return server::work(c, store, stopping, once);
  std::thread verifier;
  // The thread uses c, store and stopping by reference, and the join below keeps it from outliving
  // them. Its once is false, so it goes on waiting for new runs.
  if (withWorker) verifier = std::thread([&] { server::work(c, store, stopping, false); });
  int rc = server::serve(c, store, stopping);
  // serve returns without setting the flag when the certificate or port cannot be used; the join
  // would then never end.
  stopping = true;
  if (verifier.joinable()) verifier.join();
  return rc;
}
