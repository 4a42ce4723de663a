/// The service's data: accounts, sign-in sessions, uploaded runs (each also a verification
/// job), the boards read from verified runs, and one cloud save per account. Written once
/// against Database, so SQLite and PostgreSQL keep the same rules.
#pragma once

#include "server/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Account {
  int64_t id = 0;
  std::string name;
  std::string passwordHash;
};

/// What an upload claims, as stored with its recording.
struct RunClaim {
  std::string uploadId;
  std::string stage;
  std::string difficulty;
  uint64_t seed = 1;
  std::string contentHash;
  std::string result;  // "win" or "gameover"
  int64_t score = 0;
  int64_t timeMs = 0;
  std::string recording;
  std::string recordingHash;
};

struct RunState {
  int64_t id = 0;
  int64_t accountId = 0;
  std::string status;  // queued, verifying, verified, refused
  std::string reason;  // why it was refused
  RunClaim claim;
};

/// A run taken for verification by one worker until `leaseUntil`.
struct Job {
  int64_t id = 0;
  std::string worker;
  RunClaim claim;
  int attempts = 0;
};

struct BoardRow {
  int64_t place = 0;
  std::string name;
  int64_t score = 0;
  int64_t timeMs = 0;
  int64_t run = 0;
  std::string day;
};

struct SaveDocument {
  int64_t version = 0;  // 0: nothing saved yet
  std::string document = "{}";
};

class Store {
 public:
  explicit Store(Database& db) : db_(db) {}

  /// Brings the schema to the newest version; several servers starting at once run each step
  /// once (PostgreSQL takes a lock, SQLite its write lock).
  void migrate();
  int schemaVersion();

  /// A new account; nothing when an account with the same folded name exists.
  std::optional<int64_t> createAccount(const std::string& name, const std::string& folded,
                                       const std::string& passwordHash, int64_t now);
  std::optional<Account> accountByFolded(const std::string& folded);

  void addSession(const std::string& tokenHash, int64_t account, int64_t expiresAt);
  /// The account of a session that has not expired.
  std::optional<Account> sessionAccount(const std::string& tokenHash, int64_t now);
  /// Removes the session; false when there was none.
  bool endSession(const std::string& tokenHash);

  /// Stores the run as a job and returns it; a retry of the same upload id by the same
  /// account returns the run stored first (`created` false) and stores nothing.
  RunState addRun(int64_t account, const RunClaim& claim, const std::string& day, int64_t now,
                  bool* created);
  std::optional<RunState> run(int64_t id);
  /// The recording of a verified run.
  std::optional<std::string> verifiedRecording(int64_t id);

  /// Takes the oldest queued run, or one whose worker's lease ran out, for `worker` until
  /// now + leaseSeconds. PostgreSQL skips rows other workers hold (FOR UPDATE SKIP LOCKED).
  std::optional<Job> takeJob(const std::string& worker, int64_t now, int64_t leaseSeconds);
  /// Extends the lease while the replay runs; false when the job is no longer this worker's.
  bool renewJob(int64_t id, const std::string& worker, int64_t leaseUntil);
  /// The verdict, written only while the job is still this worker's.
  bool finishJob(int64_t id, const std::string& worker, bool verified, const std::string& reason);

  /// Best verified run per account, ordered by score (higher first), then time (shorter),
  /// then upload order. `day` empty: all time.
  std::vector<BoardRow> board(const std::string& stage, const std::string& difficulty,
                              const std::string& day, int64_t fromPlace, int64_t toPlace);
  /// The account's place on that board, if it has a verified run there.
  std::optional<int64_t> place(const std::string& stage, const std::string& difficulty,
                               const std::string& day, int64_t account);

  SaveDocument save(int64_t account);
  /// Writes `document` as version `readVersion + 1` when `readVersion` is the stored one;
  /// otherwise returns the stored document and writes nothing.
  std::optional<SaveDocument> putSave(int64_t account, int64_t readVersion,
                                      const std::string& document, int64_t now);

  Database& database() { return db_; }

 private:
  Database& db_;
};

}  // namespace server
