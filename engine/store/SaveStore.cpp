// The save store on SQLite: one table of typed entries, cached prepared statements, and the
// recovery path for files that are not (or no longer) a save store.
#include "engine/store/SaveStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// "SHMP": marks our files, so another program's database is recognised as not ours
constexpr int kApplicationId = 0x53484D50;
// Stamped into the file's user_version when open() creates the table.
constexpr int kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps an integer, real or text exactly as it
// was bound and read() can check the storage class. A vector leaves value NULL and uses x, y and z
// instead.
constexpr const char* kSchema =
    "CREATE TABLE entries("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value,"
    " x REAL, y REAL, z REAL)";

// The index is a SaveStore::Kind cast to int, so this list must keep that enum's order and k must
// be 0 to 4. The names are stored in each row: renaming one makes read() reject the entries saved
// under the old name.
const char* kindName(int k) {
  static const char* names[] = {"int", "float", "bool", "string", "vec3"};
  return names[k];
}

// for messages: "holds a string, not an int"
std::string withArticle(std::string_view kind) {
  static const std::pair<std::string_view, const char*> words[] = {{"int", "an int"},
                                                                   {"float", "a float"},
                                                                   {"bool", "a bool"},
                                                                   {"string", "a string"},
                                                                   {"vec3", "a 3-vector"}};
  for (auto& [k, w] : words)
    if (k == kind) return w;
  // Reached when the kind text in the file is none of the five, so the raw text is quoted in the
  // message.
  return fmt::format("a value of unknown kind \"{}\"", kind);
}

enum class Opened { Ok, Damaged, Unavailable };

// Both shared() and openShared() go through this one slot. It is empty until one of them fills it,
// and its destructor closes the store at program exit.
std::unique_ptr<SaveStore>& sharedSlot() {
  static std::unique_ptr<SaveStore> s;
  return s;
}

}  // namespace

// Carries one value between the typed accessors and write() or read(). Only the member for the
// kind in use matters: i for Int and Bool, r for Float, s for String, v for Vec3.
struct SaveStore::Row {
  int64_t i = 0;
  double r = 0;
  std::string s;
  vec3 v{0};
};

std::string SaveStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored and HOME is tried next. With neither usable, the save
  // lands in the working directory.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "shmup" / "save.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "shmup" / "save.db").string();
  return "save.db";
}

SaveStore::SaveStore(std::string path) : path_(std::move(path)) {
  std::string why;
  std::error_code ec;
  // a device, a pipe or a folder holds no store, and nothing is written beside it (a journal
  // next to /dev/null would be a stray file in /dev, and a pipe would block the open)
  if (const std::string_view kind = notAFile(path_); !kind.empty()) {
    log::error("store: {} is {}, not a file; saved values are kept in memory for this run only",
               path_, kind);
    std::string memWhy;
    if (!open(":memory:", memWhy)) log::error("store: no in-memory store either ({})", memWhy);
    return;
  }
  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec)
    log::warning("store: {} was empty (0 bytes, nothing saved in it); starting a fresh store there",
                 path_);
  bool ok = open(path_, why);
  if (!ok && conn_.db && !why.empty() && why.rfind("cannot open", 0) != 0) {
    // the file opened but is not a store of ours: keep it for inspection, start afresh
    close();
    if (moveAside(why)) ok = open(path_, why);
  }
  std::string unwritable;
  if (ok && sqlite3_db_readonly(conn_.db, "main") == 1)
    unwritable = "is read-only";
  else if (ok && !canWrite(unwritable))
    unwritable = fmt::format("cannot be written where it is ({})", unwritable);
  if (!unwritable.empty()) {
    // the saved values are still worth having: copy them into memory, and say that changes
    // will not be kept rather than failing at the first write
    sqlite3* file = conn_.db;
    conn_.db = nullptr;
    conn_.finalize();  // the statements only: the file stays open for the copy below
    std::string memWhy;
    bool copied = false;
    if (sqlite3_open(":memory:", &conn_.db) == SQLITE_OK) {
      sqlite3_backup* b = sqlite3_backup_init(conn_.db, "main", file, "main");
      copied = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
      sqlite3_backup_finish(b);
      copied = copied && prepare(memWhy);
    }
    sqlite3_close(file);
    if (copied) {
      log::error(
          "store: {} {}; its saved values are read, but changes made in this run are kept in "
          "memory only",
          path_, unwritable);
      return;
    }
    close();
    ok = false;
    why = unwritable + ", and its values could not be copied into memory";
  }
  if (ok) {
    persistent_ = true;
    return;
  }
  close();
  log::error("store: cannot use {} ({}); saved values are kept in memory for this run only", path_,
             why);
  std::string memWhy;
  if (!open(":memory:", memWhy)) log::error("store: no in-memory store either ({})", memWhy);
}

SaveStore::~SaveStore() {
  if (batch_ > 0)
    log::error("store: {} closed with {} batch(es) open; their writes are not kept", path_, batch_);
  dropScratch();
  close();
}

// What the path is when it exists and is not a regular file (a link is followed); empty for a
// file, a path not made yet, and the in-memory store.
std::string_view SaveStore::notAFile(const std::string& path) {
  if (path.empty() || path == ":memory:") return {};
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  switch (st.type()) {
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
      return {};
    default:
      return "something other than a file";
  }
}

// A store that opened for writing can still fail at its first change: a folder that takes no
// new file refuses the journal every transaction makes beside the store. Making (and removing)
// an empty one finds out now, without touching the store's own bytes.
bool SaveStore::canWrite(std::string& why) {
  if (path_.empty() || path_ == ":memory:") return true;
  const std::string journal = path_ + "-journal";
  const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(journal.c_str());
    return true;
  }
  if (errno == EEXIST) return true;  // another run's transaction holds one: the folder takes it
  why = fmt::format("no journal can be made beside it: {}", std::strerror(errno));
  return false;
}

void SaveStore::Conn::finalize() {
  for (sqlite3_stmt** s : {&put, &get, &has, &del, &clear}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db) sqlite3_close(db);
  db = nullptr;
}

void SaveStore::close() { conn_.finalize(); }

// Opens `file` and checks it is a save store (creating the schema in an empty one). On a
// damaged file it returns false with conn_.db still set and `why` describing the damage; when the
// file cannot be opened at all, conn_.db is null or `why` starts with "cannot open".
bool SaveStore::open(const std::string& file, std::string& why) {
  int rc =
      sqlite3_open_v2(file.c_str(), &conn_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = fmt::format("cannot open: {}", conn_.db ? sqlite3_errmsg(conn_.db) : sqlite3_errstr(rc));
    if (conn_.db) sqlite3_close(conn_.db);
    conn_.db = nullptr;
    return false;
  }
  sqlite3_busy_timeout(conn_.db, 2000);
  sqlite3_extended_result_codes(conn_.db, 1);

  auto scalar = [&](const char* sql, int64_t& out, std::string* text) -> int {
    sqlite3_stmt* st = nullptr;
    int r = sqlite3_prepare_v2(conn_.db, sql, -1, &st, nullptr);
    if (r == SQLITE_OK) {
      r = sqlite3_step(st);
      if (r == SQLITE_ROW) {
        out = sqlite3_column_int64(st, 0);
        if (text) {
          const unsigned char* t = sqlite3_column_text(st, 0);
          *text = t ? reinterpret_cast<const char*>(t) : "";
        }
        r = SQLITE_OK;
      } else if (r == SQLITE_DONE) {
        r = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return r;
  };

  int64_t n = 0;
  std::string check;
  rc = scalar("PRAGMA quick_check", n, &check);
  int primary = rc & 0xff;
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
      primary == SQLITE_IOERR || primary == SQLITE_BUSY || primary == SQLITE_FULL) {
    why = fmt::format("cannot open: {}", sqlite3_errmsg(conn_.db));
    return false;
  }
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(conn_.db);  // "file is not a database" and the like
    return false;
  }
  if (check != "ok") {
    why = fmt::format("integrity check failed: {}", check);
    return false;
  }
  int64_t appId = 0, tables = 0;
  scalar("PRAGMA application_id", appId, nullptr);
  scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables, nullptr);
  if (tables == 0 && (appId == 0 || appId == kApplicationId)) {
    std::string sql = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}; {}",
                                  kApplicationId, kSchemaVersion, kSchema);
    char* err = nullptr;
    if (sqlite3_exec(conn_.db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      why = fmt::format("cannot open: creating the store failed: {}", err ? err : "?");
      sqlite3_free(err);
      return false;
    }
  } else if (appId != kApplicationId) {
    why = fmt::format("a database of another program (application id {:#x}, {} table(s))", appId,
                      tables);
    return false;
  }
  return prepare(why);
}

bool SaveStore::prepare(std::string& why) {
  struct {
    sqlite3_stmt** st;
    const char* sql;
  } stmts[] = {
      {&conn_.put,
       "INSERT OR REPLACE INTO entries(key, kind, value, x, y, z) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"},
      {&conn_.get, "SELECT kind, value, x, y, z FROM entries WHERE key = ?1"},
      {&conn_.has, "SELECT 1 FROM entries WHERE key = ?1"},
      {&conn_.del, "DELETE FROM entries WHERE key = ?1"},
      {&conn_.clear, "DELETE FROM entries"},
  };
  for (auto& s : stmts) {
    if (sqlite3_prepare_v3(conn_.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) !=
        SQLITE_OK) {
      why = fmt::format("wrong schema: {}", sqlite3_errmsg(conn_.db));
      return false;
    }
  }
  return true;
}

bool SaveStore::moveAside(const std::string& why) {
  std::error_code ec;
  // For save.db the names tried are save.db.damaged, save.db.damaged-2, save.db.damaged-3 and so
  // on. The symlink test also catches a dangling link, which exists() reports as absent.
  std::string target = path_ + ".damaged";
  // no upper bound: every kept copy is someone's lost progress and is never overwritten
  for (int64_t i = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++i)
    target = fmt::format("{}.damaged-{}", path_, i);
  fs::rename(path_, target, ec);
  if (ec) {
    log::error("store: {} is not a usable save store ({}), and moving it to {} failed: {}", path_,
               why, target, ec.message());
    return false;
  }
  // a journal left beside it belongs to the old file, not to the fresh store
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
  }
  log::error("store: {} is not a usable save store ({}); moved it to {} and started a fresh store",
             path_, why, target);
  return true;
}

bool SaveStore::write(std::string_view key, Kind kind, const Row& row) {
  if (!conn_.put) return false;
  // SQLite keeps a NaN as NULL, which would lose the key's last value: a number that is not
  // finite is refused and the value already kept stays.
  const bool finite = kind == Kind::Float  ? std::isfinite(row.r)
                      : kind == Kind::Vec3 ? std::isfinite(row.v.x) && std::isfinite(row.v.y) &&
                                                 std::isfinite(row.v.z)
                                           : true;
  if (!finite) {
    log::error("store: \"{}\" is not saved: {} is not a finite number", key,
               kind == Kind::Float ? fmt::format("{}", row.r)
                                   : fmt::format("({}, {}, {})", row.v.x, row.v.y, row.v.z));
    return false;
  }
  sqlite3_reset(conn_.put);
  sqlite3_clear_bindings(conn_.put);
  sqlite3_bind_text(conn_.put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(conn_.put, 2, kindName(static_cast<int>(kind)), -1, SQLITE_STATIC);
  switch (kind) {
    case Kind::Int:
    case Kind::Bool:
      sqlite3_bind_int64(conn_.put, 3, row.i);
      break;
    case Kind::Float:
      sqlite3_bind_double(conn_.put, 3, row.r);
      break;
    case Kind::String:
      sqlite3_bind_text(conn_.put, 3, row.s.data(), static_cast<int>(row.s.size()), SQLITE_STATIC);
      break;
    case Kind::Vec3:
      sqlite3_bind_double(conn_.put, 4, row.v.x);
      sqlite3_bind_double(conn_.put, 5, row.v.y);
      sqlite3_bind_double(conn_.put, 6, row.v.z);
      break;
  }
  int rc = sqlite3_step(conn_.put);
  sqlite3_reset(conn_.put);
  if (rc != SQLITE_DONE) {
    log::error("store: saving \"{}\" to {} failed: {}", key, path_, sqlite3_errmsg(conn_.db));
    failed();
    return false;
  }
  wrote(key);
  return true;
}

void SaveStore::wrote(std::string_view key) {
  if (scratch_ == 0) {
    if (batch_ > 0)
      ++batchWrites_;
    else
      ++writes_;
  }
  if (afterWrite_) afterWrite_(key);
}

void SaveStore::failed() {
  // the batch that holds the failed write cannot be kept whole: it, and every batch inside it,
  // rolls back however it ends
  if (batch_ > 0 && (batchFailedAt_ == 0 || batchFailedAt_ > batch_)) batchFailedAt_ = batch_;
}

bool SaveStore::exec(const char* sql) {
  if (!conn_.db) return false;
  char* err = nullptr;
  if (sqlite3_exec(conn_.db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  log::error("store: {} on {} failed: {}", sql, path_, err ? err : sqlite3_errmsg(conn_.db));
  sqlite3_free(err);
  return false;
}

// Each batch is a savepoint: the outermost one opens the transaction and its release commits
// it, so a process that dies with a batch open leaves a journal that the next open rolls back.
SaveStore::Batch::Batch(SaveStore& store) : store_(&store), depth_(store.batch_ + 1) {
  if (!store.exec("SAVEPOINT batch")) {
    store.batch_ += 1;  // counted even so, so that its end matches; it can only roll back
    if (store.batchFailedAt_ == 0 || store.batchFailedAt_ > depth_) store.batchFailedAt_ = depth_;
    return;
  }
  store.batch_ += 1;
}

bool SaveStore::Batch::commit() {
  if (ended_) return kept_;
  ended_ = true;
  SaveStore& s = *store_;
  if (s.batch_ != depth_) {
    log::error("store: a batch on {} ended out of order ({} open, it was number {})", s.path_,
               s.batch_, depth_);
    return false;
  }
  const bool doomed = s.batchFailedAt_ != 0 && s.batchFailedAt_ <= depth_;
  if (!doomed && s.exec("RELEASE batch")) {
    kept_ = true;
  } else {
    if (doomed)
      log::error("store: a write of a batch on {} failed; the whole batch is undone", s.path_);
    s.exec("ROLLBACK TO batch");
    s.exec("RELEASE batch");
    if (depth_ == 1) s.batchWrites_ = 0;
  }
  s.batch_ -= 1;
  if (s.batchFailedAt_ > s.batch_) s.batchFailedAt_ = 0;
  if (s.batch_ == 0) {
    if (kept_) s.writes_ += s.batchWrites_;
    s.batchWrites_ = 0;
  }
  return kept_;
}

SaveStore::Batch::~Batch() {
  if (ended_) return;
  // not committed: undone, whatever it wrote
  SaveStore& s = *store_;
  if (s.batchFailedAt_ == 0 || s.batchFailedAt_ > depth_) s.batchFailedAt_ = depth_;
  commit();
}

bool SaveStore::beginScratch() {
  if (batch_ > 0) {
    log::error("store: the scratch layer cannot start inside a batch on {}", path_);
    return false;
  }
  if (scratch_ > 0) {
    ++scratch_;
    return true;
  }
  Conn copy;
  bool ok = sqlite3_open(":memory:", &copy.db) == SQLITE_OK;
  if (ok && conn_.db) {
    sqlite3_backup* b = sqlite3_backup_init(copy.db, "main", conn_.db, "main");
    ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    sqlite3_backup_finish(b);
  }
  if (ok) {
    file_ = conn_;
    conn_ = copy;
    std::string why;
    ok = prepare(why);
    if (!ok) {
      conn_.finalize();
      conn_ = file_;
      file_ = {};
    }
  } else {
    copy.finalize();
  }
  if (!ok) {
    log::error("store: no scratch copy of {} could be made; this run writes to it", path_);
    return false;
  }
  scratch_ = 1;
  return true;
}

void SaveStore::endScratch() {
  if (scratch_ == 0) return;
  if (--scratch_ > 0) return;
  if (batch_ > 0)
    log::error("store: the scratch layer of {} ended with {} batch(es) open", path_, batch_);
  batch_ = 0;
  batchFailedAt_ = 0;
  batchWrites_ = 0;
  conn_.finalize();
  conn_ = file_;
  file_ = {};
}

void SaveStore::dropScratch() {
  if (scratch_ == 0) return;
  scratch_ = 1;
  endScratch();
}

bool SaveStore::read(std::string_view key, Kind kind, Row& row, std::string_view fallbackText) {
  if (!conn_.get) return false;
  sqlite3_reset(conn_.get);
  sqlite3_bind_text(conn_.get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(conn_.get);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE)
      log::error("store: reading \"{}\" from {} failed: {}", key, path_, sqlite3_errmsg(conn_.db));
    else
      log::warning("store: no value under \"{}\"; using the default {}", key, fallbackText);
    sqlite3_reset(conn_.get);
    return false;
  }
  const unsigned char* k = sqlite3_column_text(conn_.get, 0);
  std::string stored = k ? reinterpret_cast<const char*>(k) : "";
  int valueType = sqlite3_column_type(conn_.get, 1);
  bool ok = stored == kindName(static_cast<int>(kind));
  if (ok) {
    switch (kind) {
      case Kind::Int:
      case Kind::Bool:
        row.i = sqlite3_column_int64(conn_.get, 1);
        ok = valueType == SQLITE_INTEGER &&
             (kind == Kind::Bool ? (row.i == 0 || row.i == 1)
                                 : row.i >= std::numeric_limits<int32_t>::min() &&
                                       row.i <= std::numeric_limits<int32_t>::max());
        break;
      case Kind::Float:
        row.r = sqlite3_column_double(conn_.get, 1);
        ok = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER;
        break;
      case Kind::String: {
        const unsigned char* t = sqlite3_column_text(conn_.get, 1);
        int n = sqlite3_column_bytes(conn_.get, 1);
        ok = valueType == SQLITE_TEXT;
        if (ok) row.s.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
        break;
      }
      case Kind::Vec3:
        ok = sqlite3_column_type(conn_.get, 2) != SQLITE_NULL &&
             sqlite3_column_type(conn_.get, 3) != SQLITE_NULL &&
             sqlite3_column_type(conn_.get, 4) != SQLITE_NULL;
        row.v = vec3(static_cast<float>(sqlite3_column_double(conn_.get, 2)),
                     static_cast<float>(sqlite3_column_double(conn_.get, 3)),
                     static_cast<float>(sqlite3_column_double(conn_.get, 4)));
        break;
    }
    if (!ok)
      log::warning("store: \"{}\" holds a damaged value (stored as {}); using the default {}", key,
                   withArticle(stored), fallbackText);
  } else {
    log::warning("store: \"{}\" holds {}, not {}; using the default {}", key, withArticle(stored),
                 withArticle(kindName(static_cast<int>(kind))), fallbackText);
  }
  sqlite3_reset(conn_.get);
  return ok;
}

bool SaveStore::setInt(std::string_view key, int32_t value) {
  Row r;
  r.i = value;
  return write(key, Kind::Int, r);
}
bool SaveStore::setFloat(std::string_view key, float value) {
  Row r;
  // Widening to double is exact, so getFloat() narrows it back to the same float.
  r.r = value;
  return write(key, Kind::Float, r);
}
bool SaveStore::setBool(std::string_view key, bool value) {
  Row r;
  r.i = value ? 1 : 0;
  return write(key, Kind::Bool, r);
}
bool SaveStore::setString(std::string_view key, std::string_view value) {
  Row r;
  r.s = value;
  return write(key, Kind::String, r);
}
bool SaveStore::setVec3(std::string_view key, vec3 value) {
  Row r;
  r.v = value;
  return write(key, Kind::Vec3, r);
}

int32_t SaveStore::getInt(std::string_view key, int32_t fallback) {
  Row r;
  // The cast cannot lose digits, because read() has already rejected values outside 32 bits.
  return read(key, Kind::Int, r, fmt::format("{}", fallback)) ? static_cast<int32_t>(r.i)
                                                              : fallback;
}
float SaveStore::getFloat(std::string_view key, float fallback) {
  Row r;
  return read(key, Kind::Float, r, fmt::format("{}", fallback)) ? static_cast<float>(r.r)
                                                                : fallback;
}
bool SaveStore::getBool(std::string_view key, bool fallback) {
  Row r;
  return read(key, Kind::Bool, r, fallback ? "true" : "false") ? r.i != 0 : fallback;
}
std::string SaveStore::getString(std::string_view key, std::string_view fallback) {
  Row r;
  return read(key, Kind::String, r, fmt::format("\"{}\"", fallback)) ? r.s : std::string(fallback);
}
vec3 SaveStore::getVec3(std::string_view key, vec3 fallback) {
  Row r;
  return read(key, Kind::Vec3, r, fmt::format("({}, {}, {})", fallback.x, fallback.y, fallback.z))
             ? r.v
             : fallback;
}

bool SaveStore::hasKey(std::string_view key) {
  if (!conn_.has) return false;
  sqlite3_reset(conn_.has);
  sqlite3_bind_text(conn_.has, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bool found = sqlite3_step(conn_.has) == SQLITE_ROW;
  sqlite3_reset(conn_.has);
  return found;
}

bool SaveStore::deleteKey(std::string_view key) {
  if (!conn_.del) return false;
  sqlite3_reset(conn_.del);
  sqlite3_bind_text(conn_.del, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(conn_.del);
  sqlite3_reset(conn_.del);
  if (rc != SQLITE_DONE) {
    log::error("store: deleting \"{}\" from {} failed: {}", key, path_, sqlite3_errmsg(conn_.db));
    failed();
    return false;
  }
  wrote(key);
  return true;
}

bool SaveStore::deleteAll() {
  if (!conn_.clear) return false;
  sqlite3_reset(conn_.clear);
  int rc = sqlite3_step(conn_.clear);
  sqlite3_reset(conn_.clear);
  if (rc != SQLITE_DONE) {
    log::error("store: clearing {} failed: {}", path_, sqlite3_errmsg(conn_.db));
    failed();
    return false;
  }
  wrote("");
  return true;
}

SaveStore& SaveStore::shared() {
  auto& s = sharedSlot();
  if (!s) s = std::make_unique<SaveStore>(defaultPath());
  return *s;
}

// Destroys the current shared store, so references obtained earlier from shared() or openShared()
// must not be used afterwards.
SaveStore& SaveStore::openShared(std::string path) {
  auto& s = sharedSlot();
  s.reset();  // close the old file before another store may open the same one
  s = std::make_unique<SaveStore>(std::move(path));
  return *s;
}

}  // namespace engine
