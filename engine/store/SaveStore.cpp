// The save store on SQLite: one table of typed entries, cached prepared statements, and the
// recovery path for files that are not (or no longer) a save store.
#include "engine/store/SaveStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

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

// Ends in one of three states: the file itself (persistent_ true), an in-memory copy of a
// read-only file, or an empty in-memory store. In the last two persistent_ stays false while path_
// still names the requested file.
SaveStore::SaveStore(std::string path) : path_(std::move(path)) {
  std::string why;
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  // A bare file name has no parent to create. A failure here is not reported on its own; it shows
  // up when open() cannot create the file.
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec)
    log::warning("store: {} was empty (0 bytes, nothing saved in it); starting a fresh store there",
                 path_);
  bool ok = open(path_, why);
  // The rfind test asks whether why begins with "cannot open". A locked or unreadable file, as in
  // "cannot open: database is locked", stays where it is, while "integrity check failed: ..." goes
  // on to be moved aside.
  if (!ok && db_ && !why.empty() && why.rfind("cannot open", 0) != 0) {
    // the file opened but is not a store of ours: keep it for inspection, start afresh
    close();
    // If the move fails, ok stays false and why still describes the damage, so the code below
    // falls back to memory and leaves the file in place.
    if (moveAside(why)) ok = open(path_, why);
  }
  // SQLite falls back to read-only access when the file is write-protected, even though open()
  // asked for read and write, so this has to be asked after a successful open.
  if (ok && sqlite3_db_readonly(db_, "main") == 1) {
    // the saved values are still worth having: copy them into memory, and say that changes
    // will not be kept rather than failing at the first write
    sqlite3* file = db_;
    db_ = nullptr;
    // These statements belong to the file's connection. They must be finalized before
    // sqlite3_close(file), which refuses to close a connection that still has statements.
    for (sqlite3_stmt** st : {&put_, &get_, &has_, &del_, &clear_}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    std::string memWhy;
    bool copied = false;
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK) {
      sqlite3_backup* b = sqlite3_backup_init(db_, "main", file, "main");
      // A page count of -1 copies the whole database in one step, and only SQLITE_DONE means that
      // the copy is complete.
      copied = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
      // The backup must be finished before db_ is used by prepare() and before the source
      // connection is closed. The statements can only be prepared after the copy, because the copy
      // brings the entries table.
      sqlite3_backup_finish(b);
      copied = copied && prepare(memWhy);
    }
    sqlite3_close(file);
    if (copied) {
      log::error(
          "store: {} is read-only; its saved values are read, but changes made in this run "
          "are kept in memory only",
          path_);
      return;
    }
    close();
    ok = false;
    why = "read-only, and its values could not be copied into memory";
  }
  if (ok) {
    persistent_ = true;
    return;
  }
  // Clears whatever a failed open() left behind, such as an open handle or some of the statements,
  // before db_ is reused.
  close();
  log::error("store: cannot use {} ({}); saved values are kept in memory for this run only", path_,
             why);
  std::string memWhy;
  // If this fails as well, the statements stay null: writes return false and the getters return
  // their fallbacks.
  if (!open(":memory:", memWhy)) log::error("store: no in-memory store either ({})", memWhy);
}

SaveStore::~SaveStore() { close(); }

// Statements go first, because sqlite3_close fails while any are left. Setting everything to null
// lets the constructor call this repeatedly and the destructor once more.
void SaveStore::close() {
  for (sqlite3_stmt** s : {&put_, &get_, &has_, &del_, &clear_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Opens `file` and checks it is a save store (creating the schema in an empty one). On a
// damaged file it returns false with db_ still set and `why` describing the damage; when the
// file cannot be opened at all, db_ is null or `why` starts with "cannot open".
bool SaveStore::open(const std::string& file, std::string& why) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = fmt::format("cannot open: {}", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite usually hands back a handle even when opening fails, and that handle still has to be
    // closed.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Waits up to two seconds for another connection's lock before a call gives up with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);

  // Runs a query and takes the first column of its first row. No row at all counts as success and
  // leaves out unchanged. The text is copied because SQLite's pointer dies with the statement.
  auto scalar = [&](const char* sql, int64_t& out, std::string* text) -> int {
    sqlite3_stmt* st = nullptr;
    int r = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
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
  // Opening alone does not read the file, so this is the first statement to find out that it is
  // not a database. A sound file yields the single row "ok".
  rc = scalar("PRAGMA quick_check", n, &check);
  // Extended codes keep the primary code in the low byte: SQLITE_BUSY_RECOVERY is 261, and 261 &
  // 0xff is 5, SQLITE_BUSY.
  int primary = rc & 0xff;
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
      primary == SQLITE_IOERR || primary == SQLITE_BUSY || primary == SQLITE_FULL) {
    // These codes concern access to the file, not its content, so the "cannot open" prefix keeps
    // the constructor from moving it aside.
    why = fmt::format("cannot open: {}", sqlite3_errmsg(db_));
    return false;
  }
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);  // "file is not a database" and the like
    return false;
  }
  if (check != "ok") {
    why = fmt::format("integrity check failed: {}", check);
    return false;
  }
  int64_t appId = 0, tables = 0;
  scalar("PRAGMA application_id", appId, nullptr);
  scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables, nullptr);
  // An id of 0 is SQLite's default for a new file. Our own id without tables can occur too: the
  // three statements below commit one by one, so a run stopped after the first leaves just the id,
  // and the next open completes the schema.
  if (tables == 0 && (appId == 0 || appId == kApplicationId)) {
    std::string sql = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}; {}",
                                  kApplicationId, kSchemaVersion, kSchema);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      why = fmt::format("cannot open: creating the store failed: {}", err ? err : "?");
      sqlite3_free(err);
      return false;
    }
  } else if (appId != kApplicationId) {
    why = fmt::format("a database of another program (application id {:#x}, {} table(s))", appId,
                      tables);
    return false;
  }
  // Also the check of the table's shape: a missing entries table or column makes a statement fail
  // to compile.
  return prepare(why);
}

bool SaveStore::prepare(std::string& why) {
  struct {
    sqlite3_stmt** st;
    const char* sql;
  } stmts[] = {
      {&put_,
       "INSERT OR REPLACE INTO entries(key, kind, value, x, y, z) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"},
      {&get_, "SELECT kind, value, x, y, z FROM entries WHERE key = ?1"},
      {&has_, "SELECT 1 FROM entries WHERE key = ?1"},
      {&del_, "DELETE FROM entries WHERE key = ?1"},
      {&clear_, "DELETE FROM entries"},
  };
  for (auto& s : stmts) {
    // The persistent flag tells SQLite that the statement will be kept and reused for long. On
    // failure the statements already prepared stay set, and the caller's close() releases them.
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) != SQLITE_OK) {
      why = fmt::format("wrong schema: {}", sqlite3_errmsg(db_));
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

// Replaces the whole row under the key, so a key may change its type from one write to the next.
bool SaveStore::write(std::string_view key, Kind kind, const Row& row) {
  if (!put_) return false;
  sqlite3_reset(put_);
  // A reset keeps old bindings. Without this, an int saved after a vector would carry the vector's
  // x, y and z into its row.
  sqlite3_clear_bindings(put_);
  // SQLITE_STATIC means that SQLite does not copy the bytes, so key and row must stay alive until
  // the step below. The explicit length is needed because a string_view may lack a terminator.
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(put_, 2, kindName(static_cast<int>(kind)), -1, SQLITE_STATIC);
  switch (kind) {
    case Kind::Int:
    case Kind::Bool:
      sqlite3_bind_int64(put_, 3, row.i);
      break;
    case Kind::Float:
      sqlite3_bind_double(put_, 3, row.r);
      break;
    case Kind::String:
      sqlite3_bind_text(put_, 3, row.s.data(), static_cast<int>(row.s.size()), SQLITE_STATIC);
      break;
    case Kind::Vec3:
      sqlite3_bind_double(put_, 4, row.v.x);
      sqlite3_bind_double(put_, 5, row.v.y);
      sqlite3_bind_double(put_, 6, row.v.z);
      break;
  }
  int rc = sqlite3_step(put_);
  // Resetting ends the statement's hold on the database, and sqlite3_errmsg still describes the
  // failed step afterwards.
  sqlite3_reset(put_);
  if (rc != SQLITE_DONE) {
    log::error("store: saving \"{}\" to {} failed: {}", key, path_, sqlite3_errmsg(db_));
    return false;
  }
  ++writes_;
  return true;
}

// Returns true only when the key exists, its kind matches exactly and the value passes that kind's
// check. Otherwise the caller uses its fallback, and fallbackText is that fallback as shown in the
// warning.
bool SaveStore::read(std::string_view key, Kind kind, Row& row, std::string_view fallbackText) {
  if (!get_) return false;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(get_);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE)
      log::error("store: reading \"{}\" from {} failed: {}", key, path_, sqlite3_errmsg(db_));
    else
      log::warning("store: no value under \"{}\"; using the default {}", key, fallbackText);
    sqlite3_reset(get_);
    return false;
  }
  const unsigned char* k = sqlite3_column_text(get_, 0);
  std::string stored = k ? reinterpret_cast<const char*>(k) : "";
  // Taken before the value is fetched, since the reported type is undefined once a column call has
  // converted it.
  int valueType = sqlite3_column_type(get_, 1);
  bool ok = stored == kindName(static_cast<int>(kind));
  if (ok) {
    switch (kind) {
      case Kind::Int:
      case Kind::Bool:
        row.i = sqlite3_column_int64(get_, 1);
        // Out-of-range numbers count as damaged and are not truncated: 5000000000 fails as an int,
        // and 2 fails as a bool.
        ok = valueType == SQLITE_INTEGER &&
             (kind == Kind::Bool ? (row.i == 0 || row.i == 1)
                                 : row.i >= std::numeric_limits<int32_t>::min() &&
                                       row.i <= std::numeric_limits<int32_t>::max());
        break;
      case Kind::Float:
        row.r = sqlite3_column_double(get_, 1);
        ok = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER;
        break;
      case Kind::String: {
        const unsigned char* t = sqlite3_column_text(get_, 1);
        // Asked after column_text, so it is the length of that text, and a string with embedded
        // zero bytes comes back whole.
        int n = sqlite3_column_bytes(get_, 1);
        ok = valueType == SQLITE_TEXT;
        if (ok) row.s.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
        break;
      }
      case Kind::Vec3:
        ok = sqlite3_column_type(get_, 2) != SQLITE_NULL &&
             sqlite3_column_type(get_, 3) != SQLITE_NULL &&
             sqlite3_column_type(get_, 4) != SQLITE_NULL;
        row.v = vec3(static_cast<float>(sqlite3_column_double(get_, 2)),
                     static_cast<float>(sqlite3_column_double(get_, 3)),
                     static_cast<float>(sqlite3_column_double(get_, 4)));
        break;
    }
    if (!ok)
      log::warning("store: \"{}\" holds a damaged value (stored as {}); using the default {}", key,
                   withArticle(stored), fallbackText);
  } else {
    log::warning("store: \"{}\" holds {}, not {}; using the default {}", key, withArticle(stored),
                 withArticle(kindName(static_cast<int>(kind))), fallbackText);
  }
  // Ends the read so that no lock on the file lingers. The pointers from the column calls are
  // invalid from here on, which is why the text was copied.
  sqlite3_reset(get_);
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

// Ignores the stored kind and logs nothing, so a key can exist here while a getter of another type
// still falls back.
bool SaveStore::hasKey(std::string_view key) {
  if (!has_) return false;
  sqlite3_reset(has_);
  sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bool found = sqlite3_step(has_) == SQLITE_ROW;
  sqlite3_reset(has_);
  return found;
}

bool SaveStore::deleteKey(std::string_view key) {
  if (!del_) return false;
  sqlite3_reset(del_);
  sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(del_);
  sqlite3_reset(del_);
  // Deleting a key that is not there also ends in SQLITE_DONE, so it returns true and counts as a
  // write.
  if (rc != SQLITE_DONE) {
    log::error("store: deleting \"{}\" from {} failed: {}", key, path_, sqlite3_errmsg(db_));
    return false;
  }
  ++writes_;
  return true;
}

// Removes the rows only; the table and the application id stay, so the file remains a valid store.
bool SaveStore::deleteAll() {
  if (!clear_) return false;
  sqlite3_reset(clear_);
  int rc = sqlite3_step(clear_);
  sqlite3_reset(clear_);
  if (rc != SQLITE_DONE) {
    log::error("store: clearing {} failed: {}", path_, sqlite3_errmsg(db_));
    return false;
  }
  ++writes_;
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
