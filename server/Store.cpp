// The service's statements. Each is one text with $N parameters shared by both databases;
// only the schema's key columns and the job queue's row lock differ by dialect.
#include "server/Store.h"

namespace server {

namespace {

// Each step of the schema, oldest first; a database at version N runs the steps after N.
// "{ID}" is the dialect's auto-numbered key column.
const std::vector<std::vector<std::string>> kMigrations = {
    {
        "CREATE TABLE accounts (id {ID}, name TEXT NOT NULL, folded TEXT NOT NULL UNIQUE, "
        "password_hash TEXT NOT NULL, created_at BIGINT NOT NULL)",
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL "
        "REFERENCES accounts(id), expires_at BIGINT NOT NULL)",
        "CREATE INDEX sessions_account ON sessions(account_id)",
        "CREATE TABLE runs (id {ID}, account_id BIGINT NOT NULL REFERENCES accounts(id), "
        "upload_id TEXT NOT NULL, stage TEXT NOT NULL, difficulty TEXT NOT NULL, "
        "seed TEXT NOT NULL, content_hash TEXT NOT NULL, result TEXT NOT NULL, "
        "score BIGINT NOT NULL, time_ms BIGINT NOT NULL, recording TEXT NOT NULL, "
        "recording_hash TEXT NOT NULL, status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', "
        "day TEXT NOT NULL, created_at BIGINT NOT NULL, worker TEXT, lease_until BIGINT, "
        "attempts INTEGER NOT NULL DEFAULT 0, UNIQUE (account_id, upload_id))",
        "CREATE INDEX runs_queue ON runs(status, id)",
        "CREATE INDEX runs_board ON runs(stage, difficulty, status, score)",
        "CREATE TABLE saves (account_id BIGINT PRIMARY KEY REFERENCES accounts(id), "
        "version BIGINT NOT NULL, document TEXT NOT NULL, updated_at BIGINT NOT NULL)",
    },
};

// Works on a copy of the statement and swaps each "{ID}" for the key column of the database in
// use. The loop ends because neither replacement contains "{ID}" itself. Text without the marker,
// such as a CREATE INDEX, comes back unchanged.
std::string dialect(std::string sql, DatabaseKind kind) {
  const std::string id =
      kind == DatabaseKind::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  for (size_t at; (at = sql.find("{ID}")) != std::string::npos;) sql.replace(at, 4, id);
  return sql;
}

// The order here is a contract: runFrom reads these columns by position, and takeJob reads
// attempts at index 14. Add new columns at the end, or renumber both readers.
const char* kRunColumns =
    "id, account_id, status, reason, upload_id, stage, difficulty, seed, content_hash, result, "
    "score, time_ms, recording, recording_hash, attempts, worker";

// Expects a row selected with kRunColumns. It leaves out attempts and worker, the last two
// columns, since RunState has no place for them.
RunState runFrom(const Row& r) {
  RunState s;
  s.id = asInt(r[0]);
  s.accountId = asInt(r[1]);
  s.status = asText(r[2]);
  s.reason = asText(r[3]);
  s.claim.uploadId = asText(r[4]);
  s.claim.stage = asText(r[5]);
  s.claim.difficulty = asText(r[6]);
  // The seed is an unsigned 64-bit number, and a signed BIGINT column could not hold its upper
  // half, for example 18446744073709551615. It is therefore stored as decimal text and parsed
  // here; std::stoull throws if the text is not a number.
  s.claim.seed = std::stoull(asText(r[7]));
  s.claim.contentHash = asText(r[8]);
  s.claim.result = asText(r[9]);
  s.claim.score = asInt(r[10]);
  s.claim.timeMs = asInt(r[11]);
  s.claim.recording = asText(r[12]);
  s.claim.recordingHash = asText(r[13]);
  return s;
}

}  // namespace

int Store::schemaVersion() {
  int version = 0;
  db_.with([&](Connection& c) {
    auto rows = c.exec("SELECT MAX(version) FROM schema_version");
    version = rows.empty() ? 0 : int(asInt(rows[0][0]));
  });
  return version;
}

// All pending steps and their version rows share one transaction, so a failing step rolls the
// whole upgrade back instead of leaving half a schema.
void Store::migrate() {
  db_.with([&](Connection& c) {
    c.transaction([&] {
      // The lock has to come before the version is read: a second server then waits, and reads the
      // version the first one committed instead of repeating its steps. PostgreSQL releases this
      // kind of lock when the transaction ends, so there is no unlock call.
      if (db_.kind() == DatabaseKind::Postgres)
        c.exec("SELECT pg_advisory_xact_lock(7424001)");  // one migrating server at a time
      c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      // MAX gives one row even for an empty table, holding NULL, so a new database depends on
      // asInt reading NULL as 0.
      auto rows = c.exec("SELECT MAX(version) FROM schema_version");
      size_t at = rows.empty() ? 0 : size_t(asInt(rows[0][0]));
      // The stored version equals the number of steps already applied, so it is also the index of
      // the next one. At version 0 the step at index 0 runs and is recorded as 1; at version 1,
      // with one step in the list, nothing runs. Steps must therefore only be appended, never
      // reordered or removed.
      for (; at < kMigrations.size(); ++at) {
        for (const std::string& step : kMigrations[at]) c.exec(dialect(step, db_.kind()));
        c.exec("INSERT INTO schema_version (version) VALUES ($1)", params(int64_t(at + 1)));
      }
    });
  });
}

// There is no lookup beforehand: the UNIQUE constraint on folded decides, so of two simultaneous
// registrations exactly one gets an id. On a conflict RETURNING yields no row and the result stays
// empty.
std::optional<int64_t> Store::createAccount(const std::string& name, const std::string& folded,
                                            const std::string& passwordHash, int64_t now) {
  std::optional<int64_t> id;
  db_.with([&](Connection& c) {
    auto rows = c.exec(
        "INSERT INTO accounts (name, folded, password_hash, created_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (folded) DO NOTHING RETURNING id",
        params(name, folded, passwordHash, now));
    if (!rows.empty()) id = asInt(rows[0][0]);
  });
  return id;
}

std::optional<Account> Store::accountByFolded(const std::string& folded) {
  std::optional<Account> a;
  db_.with([&](Connection& c) {
    auto rows =
        c.exec("SELECT id, name, password_hash FROM accounts WHERE folded = $1", params(folded));
    if (!rows.empty()) a = Account{asInt(rows[0][0]), asText(rows[0][1]), asText(rows[0][2])};
  });
  return a;
}

void Store::addSession(const std::string& tokenHash, int64_t account, int64_t expiresAt) {
  db_.with([&](Connection& c) {
    c.exec("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
           params(tokenHash, account, expiresAt));
  });
}

// The comparison is strict, so a session with expires_at 1000 is already over when now is 1000.
// The password hash in the returned account is left blank; use accountByFolded where it is needed.
std::optional<Account> Store::sessionAccount(const std::string& tokenHash, int64_t now) {
  std::optional<Account> a;
  db_.with([&](Connection& c) {
    auto rows = c.exec(
        "SELECT a.id, a.name FROM sessions s JOIN accounts a ON a.id = s.account_id "
        "WHERE s.token_hash = $1 AND s.expires_at > $2",
        params(tokenHash, now));
    if (!rows.empty()) a = Account{asInt(rows[0][0]), asText(rows[0][1]), ""};
  });
  return a;
}

// RETURNING is there only to show whether a row was deleted. Expiry is not checked, so ending an
// expired session that is still stored also returns true.
bool Store::endSession(const std::string& tokenHash) {
  bool ended = false;
  db_.with([&](Connection& c) {
    ended = !c.exec("DELETE FROM sessions WHERE token_hash = $1 RETURNING account_id",
                    params(tokenHash))
                 .empty();
  });
  return ended;
}

// `created` is written unconditionally and must not be null. On a retry the new claim is ignored,
// even where it differs, and the returned state may already be past queued.
RunState Store::addRun(int64_t account, const RunClaim& claim, const std::string& day, int64_t now,
                       bool* created) {
  RunState state;
  db_.with([&](Connection& c) {
    auto rows = c.exec(
        "INSERT INTO runs (account_id, upload_id, stage, difficulty, seed, content_hash, result, "
        "score, time_ms, recording, recording_hash, status, day, created_at) VALUES "
        "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 'queued', $12, $13) "
        "ON CONFLICT (account_id, upload_id) DO NOTHING RETURNING id",
        params(account, claim.uploadId, claim.stage, claim.difficulty, std::to_string(claim.seed),
               claim.contentHash, claim.result, claim.score, claim.timeMs, claim.recording,
               claim.recordingHash, day, now));
    *created = !rows.empty();
    // After a conflict the insert returns no id, so the row is read back by its unique pair, which
    // finds a new run and an earlier one alike.
    auto found = c.exec(std::string("SELECT ") + kRunColumns +
                            " FROM runs WHERE account_id = $1 AND upload_id = $2",
                        params(account, claim.uploadId));
    if (found.empty()) throw DatabaseDown("the run just stored cannot be read back");
    state = runFrom(found[0]);
  });
  return state;
}

std::optional<RunState> Store::run(int64_t id) {
  std::optional<RunState> s;
  db_.with([&](Connection& c) {
    auto rows =
        c.exec(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", params(id));
    if (!rows.empty()) s = runFrom(rows[0]);
  });
  return s;
}

// An unknown id and a run that is not verified give the same empty result.
std::optional<std::string> Store::verifiedRecording(int64_t id) {
  std::optional<std::string> text;
  db_.with([&](Connection& c) {
    auto rows =
        c.exec("SELECT recording FROM runs WHERE id = $1 AND status = 'verified'", params(id));
    if (!rows.empty()) text = asText(rows[0][0]);
  });
  return text;
}

// `now` must be in seconds, because leaseSeconds is added to it directly. Choosing the row and
// marking it share one transaction, so on PostgreSQL the row lock lasts until the new status is
// committed.
std::optional<Job> Store::takeJob(const std::string& worker, int64_t now, int64_t leaseSeconds) {
  std::optional<Job> job;
  db_.with([&](Connection& c) {
    c.transaction([&] {
      // A lease taken at 1000 for 30 seconds ends at 1030; the run can be taken again from 1031
      // on. Ordering by id puts an abandoned older run ahead of newer queued ones.
      std::string pick =
          "SELECT id FROM runs WHERE status = 'queued' OR (status = 'verifying' AND "
          "lease_until < $1) ORDER BY id LIMIT 1";
      if (db_.kind() == DatabaseKind::Postgres) pick += " FOR UPDATE SKIP LOCKED";
      auto rows = c.exec(pick, params(now));
      // Leaves only the inner lambda; job stays empty, which tells the caller there is nothing to
      // take.
      if (rows.empty()) return;
      auto taken = c.exec(std::string("UPDATE runs SET status = 'verifying', worker = $1, "
                                      "lease_until = $2, attempts = attempts + 1 WHERE id = $3 "
                                      "RETURNING ") +
                              kRunColumns,
                          params(worker, now + leaseSeconds, asInt(rows[0][0])));
      if (taken.empty()) return;
      RunState s = runFrom(taken[0]);
      // RETURNING gives values from after the update, so attempts is 1 on the first take and 2
      // when an expired lease is taken over.
      job = Job{s.id, worker, s.claim, int(asInt(taken[0][14]))};
    });
  });
  return job;
}

// Ownership is judged by worker name and status, so workers running at the same time need
// different names. The old lease time is not checked: a late worker can still renew as long as
// nobody else has taken the run.
bool Store::renewJob(int64_t id, const std::string& worker, int64_t leaseUntil) {
  bool mine = false;
  db_.with([&](Connection& c) {
    mine = !c.exec(
                 "UPDATE runs SET lease_until = $1 WHERE id = $2 AND worker = $3 AND "
                 "status = 'verifying' RETURNING id",
                 params(leaseUntil, id, worker))
                .empty();
  });
  return mine;
}

// Leaving 'verifying' makes the verdict final: a second call matches no row and returns false, as
// does one from a worker whose run was taken over.
bool Store::finishJob(int64_t id, const std::string& worker, bool verified,
                      const std::string& reason) {
  bool mine = false;
  db_.with([&](Connection& c) {
    mine = !c.exec(
                 "UPDATE runs SET status = $1, reason = $2, lease_until = NULL WHERE id = $3 "
                 "AND worker = $4 AND status = 'verifying' RETURNING id",
                 params(verified ? "verified" : "refused", reason, id, worker))
                .empty();
  });
  return mine;
}

namespace {
// First numbers each account's runs and keeps its best (k = 1), then ranks those across accounts.
// If A has 500 points in 90000 ms and in 80000 ms, and B has 500 in 85000 ms, A is first with the
// 80000 ms run and B second. Ending on the unique id means no two accounts share a place. The text
// uses $1 to $3, so the queries appended to it start at $4.
const char* kRanked =
    "WITH best AS (SELECT r.id, r.account_id, r.score, r.time_ms, r.day, ROW_NUMBER() OVER "
    "(PARTITION BY r.account_id ORDER BY r.score DESC, r.time_ms ASC, r.id ASC) AS k FROM runs r "
    "WHERE r.status = 'verified' AND r.stage = $1 AND r.difficulty = $2 AND ($3 = '' OR r.day = "
    "$3)), ranked AS (SELECT id, account_id, score, time_ms, day, ROW_NUMBER() OVER (ORDER BY "
    "score DESC, time_ms ASC, id ASC) AS place FROM best WHERE k = 1) ";
}

// Both bounds are inclusive: 11 to 20 gives up to ten rows. Places are numbered before this
// filter, so they count from the top of the board, not of the page.
std::vector<BoardRow> Store::board(const std::string& stage, const std::string& difficulty,
                                   const std::string& day, int64_t fromPlace, int64_t toPlace) {
  std::vector<BoardRow> out;
  db_.with([&](Connection& c) {
    auto rows = c.exec(std::string(kRanked) +
                           "SELECT ranked.place, a.name, ranked.score, ranked.time_ms, ranked.id, "
                           "ranked.day FROM ranked JOIN accounts a ON a.id = ranked.account_id "
                           "WHERE ranked.place >= $4 AND ranked.place <= $5 ORDER BY ranked.place",
                       params(stage, difficulty, day, fromPlace, toPlace));
    for (const Row& r : rows)
      out.push_back(
          BoardRow{asInt(r[0]), asText(r[1]), asInt(r[2]), asInt(r[3]), asInt(r[4]), asText(r[5])});
  });
  return out;
}

// Uses the same ranking as board, so the two agree on an account's place.
std::optional<int64_t> Store::place(const std::string& stage, const std::string& difficulty,
                                    const std::string& day, int64_t account) {
  std::optional<int64_t> p;
  db_.with([&](Connection& c) {
    auto rows = c.exec(std::string(kRanked) + "SELECT place FROM ranked WHERE account_id = $4",
                       params(stage, difficulty, day, account));
    if (!rows.empty()) p = asInt(rows[0][0]);
  });
  return p;
}

// With no stored row the defaults stay, and their version 0 is what putSave expects for a first
// write.
SaveDocument Store::save(int64_t account) {
  SaveDocument d;
  db_.with([&](Connection& c) {
    auto rows =
        c.exec("SELECT version, document FROM saves WHERE account_id = $1", params(account));
    if (!rows.empty()) d = SaveDocument{asInt(rows[0][0]), asText(rows[0][1])};
  });
  return d;
}

// An empty result means success. If two devices both read version 3, the first write makes it 4;
// the second matches no row and gets version 4 back to merge or retry.
std::optional<SaveDocument> Store::putSave(int64_t account, int64_t readVersion,
                                           const std::string& document, int64_t now) {
  bool written = false;
  db_.with([&](Connection& c) {
    // one statement each way, so two writers of the same version cannot both win
    Rows rows;
    // Stored versions start at 1, so 0 means the caller saw no save and only an insert can be
    // right.
    if (readVersion == 0)
      rows = c.exec(
          "INSERT INTO saves (account_id, version, document, updated_at) VALUES ($1, 1, $2, $3) "
          "ON CONFLICT (account_id) DO NOTHING RETURNING version",
          params(account, document, now));
    else
      rows = c.exec(
          "UPDATE saves SET version = version + 1, document = $2, updated_at = $3 "
          "WHERE account_id = $1 AND version = $4 RETURNING version",
          params(account, document, now, readVersion));
    written = !rows.empty();
  });
  if (written) return std::nullopt;
  // This is a separate read after the failed write, so it may return a version newer than the one
  // that caused the conflict.
  return save(account);
}

}  // namespace server
