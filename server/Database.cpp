// The connection pool and the two backends: SQLite through its C API, PostgreSQL through
// libpqxx. Both take the same statement text with $N parameters.
#include "server/Database.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>

namespace server {

// Hands out database connections and hides the differences between SQLite and PostgreSQL.
// Database::open picks the backend from the address and tries one connection at once; afterwards
// callers go through with, which borrows an idle connection or calls the backend's connect. On it,
// exec binds the values and returns the rows as text, and transaction groups several exec calls.
// Errors the backends report leave as ConstraintViolation or DatabaseDown, so callers need not
// know either library's own error types.
const char* kindName(DatabaseKind kind) {
  return kind == DatabaseKind::Sqlite ? "sqlite" : "postgresql";
}

int64_t asInt(const Value& v) { return v ? std::stoll(*v) : 0; }
// The reference points into v, or to a shared empty string for NULL, so it must not be kept longer
// than v.
const std::string& asText(const Value& v) {
  static const std::string empty;
  return v ? *v : empty;
}

struct Database::Pool {
  std::mutex mutex;
  std::condition_variable freed;
  std::vector<std::unique_ptr<Connection>> idle;
  // Connections that exist or are being made, idle and lent out together; it stays at or below
  // poolSize_.
  int open = 0;
};

// body must not call with again on the same Database: SQLite's pool has one connection, so the
// inner call would wait for the one its own caller holds.
void Database::with(const std::function<void(Connection&)>& body) {
  // open calls with before it returns the Database, so the pool exists before threads can share
  // it.
  if (!pool_) pool_ = std::make_shared<Pool>();
  std::unique_ptr<Connection> c;
  {
    std::unique_lock lock(pool_->mutex);
    pool_->freed.wait(lock, [&] { return !pool_->idle.empty() || pool_->open < poolSize_; });
    if (!pool_->idle.empty()) {
      c = std::move(pool_->idle.back());
      pool_->idle.pop_back();
    } else {
      // Takes the place before connecting, so the slow connect runs without the lock and still
      // cannot push the pool over its size. With size 2 and one connection lent out, open goes to
      // 2 and a third caller waits.
      ++pool_->open;
    }
  }
  // a connection goes back to the pool only while it works; a broken one is closed and the
  // next request makes a new one, so the service recovers when the database is back
  auto giveBack = [&](bool keep) {
    std::lock_guard lock(pool_->mutex);
    if (keep && c && c->healthy()) {
      pool_->idle.push_back(std::move(c));
    } else {
      // Also reached when connect threw and c is null; without lowering open, that place would be
      // lost and later callers could wait forever.
      c.reset();
      --pool_->open;
    }
    pool_->freed.notify_one();
  };
  try {
    if (!c) c = connect();
    body(*c);
  } catch (...) {
    giveBack(true);
    throw;
  }
  giveBack(true);
}

namespace {

// ---- SQLite ----

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseDown("cannot open the database " + path + ": " + why);
    }
    // Set first, so the statements below wait up to 10 seconds for a lock instead of failing at
    // once.
    sqlite3_busy_timeout(db_, 10000);
    exec("PRAGMA journal_mode=WAL", {});
    // SQLite keeps this setting per connection, so it has to be made each time one is opened.
    exec("PRAGMA foreign_keys=ON", {});
    exec("PRAGMA synchronous=FULL", {});
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  Rows exec(std::string_view sql, const std::vector<Param>& values) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK)
      throw DatabaseDown(std::string("SQLite: ") + sqlite3_errmsg(db_));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    for (size_t i = 0; i < values.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      int at = sqlite3_bind_parameter_index(st, name.c_str());
      if (at == 0) continue;  // a statement may leave a parameter out
      const Value& v = values[i].value;
      if (!v)
        sqlite3_bind_null(st, at);
      else if (values[i].integer)
        sqlite3_bind_int64(st, at, std::stoll(*v));
      else
        sqlite3_bind_text(st, at, v->data(), int(v->size()), SQLITE_TRANSIENT);
    }
    Rows rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc == SQLITE_ROW) {
        Row row;
        int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
          if (sqlite3_column_type(st, c) == SQLITE_NULL) {
            row.emplace_back(std::nullopt);
          } else {
            // The text is fetched before its size: sqlite3_column_text may convert a number, and
            // sqlite3_column_bytes then counts the converted bytes.
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(st, c))));
          }
        }
        rows.push_back(std::move(row));
        continue;
      }
      // The low byte is the primary code. An extended code such as 2067 (unique) has 19,
      // SQLITE_CONSTRAINT, there.
      if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintViolation(sqlite3_errmsg(db_));
      throw DatabaseDown(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    return rows;
  }

  void transaction(const std::function<void()>& body, bool forWrite) override {
    exec(forWrite ? "BEGIN IMMEDIATE" : "BEGIN", {});
    try {
      body();
    } catch (...) {
      // Called directly with its result ignored, so a failed rollback cannot replace the exception
      // that came from body.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    exec("COMMIT", {});
  }
  bool healthy() const override { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path) : Database(1), path_(std::move(path)) {}
  DatabaseKind kind() const override { return DatabaseKind::Sqlite; }

 protected:
  std::unique_ptr<Connection> connect() override {
    return std::make_unique<SqliteConnection>(path_);
  }

 private:
  std::string path_;
};

// ---- PostgreSQL ----

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) {
    try {
      conn_ = std::make_unique<pqxx::connection>(url);
    } catch (const std::exception& e) {
      throw DatabaseDown(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
  }

  Rows exec(std::string_view sql, const std::vector<Param>& values) override {
    // Inside transaction the statement has to join the open one, as libpqxx allows one transaction
    // object per connection at a time. Outside, it commits by itself.
    if (tx_) return run(*tx_, sql, values);
    return guarded([&] {
      pqxx::nontransaction w(*conn_);
      return run(w, sql, values);
    });
  }

  void transaction(const std::function<void()>& body, bool) override {
    guarded([&] {
      pqxx::work w(*conn_);
      tx_ = &w;
      try {
        body();
      } catch (...) {
        // tx_ is cleared on both ways out, since w is about to be destroyed. Leaving without
        // commit makes w roll back.
        tx_ = nullptr;
        throw;
      }
      tx_ = nullptr;
      w.commit();
      return Rows{};
    });
  }

  bool healthy() const override { return !broken_ && conn_ && conn_->is_open(); }

 private:
  // Turns libpqxx errors into the service's two. The specific types are caught before
  // pqxx::failure, their base, which would take them too. Other exceptions, such as those an inner
  // guarded has already translated, pass through unchanged.
  template <typename F>
  Rows guarded(F&& f) {
    try {
      return f();
    } catch (const pqxx::unique_violation& e) {
      throw ConstraintViolation(e.what());
    } catch (const pqxx::integrity_constraint_violation& e) {
      throw ConstraintViolation(e.what());
    } catch (const pqxx::broken_connection& e) {
      broken_ = true;
      throw DatabaseDown(std::string("PostgreSQL connection lost: ") + e.what());
    } catch (const pqxx::in_doubt_error& e) {
      // The link broke while committing, so it is unknown whether the change was kept.
      broken_ = true;
      throw DatabaseDown(std::string("PostgreSQL: ") + e.what());
    } catch (const pqxx::sql_error& e) {
      // a statement error leaves the connection usable; the request fails as a fault
      throw DatabaseDown(std::string("PostgreSQL: ") + e.what());
    } catch (const pqxx::failure& e) {
      broken_ = true;
      throw DatabaseDown(std::string("PostgreSQL: ") + e.what());
    }
  }

  Rows run(pqxx::transaction_base& w, std::string_view sql, const std::vector<Param>& values) {
    return guarded([&] {
      std::vector<const char*> ptrs;
      ptrs.reserve(values.size());
      for (const Param& p : values) ptrs.push_back(p.value ? p.value->c_str() : nullptr);
      pqxx::result r = w.exec_params(std::string(sql), pqxx::prepare::make_dynamic_params(ptrs));
      Rows rows;
      rows.reserve(r.size());
      for (const auto& row : r) {
        Row out;
        out.reserve(row.size());
        for (const auto& field : row) {
          if (field.is_null())
            out.emplace_back(std::nullopt);
          else
            out.emplace_back(std::string(field.c_str(), field.size()));
        }
        rows.push_back(std::move(out));
      }
      return rows;
    });
  }

  std::unique_ptr<pqxx::connection> conn_;
  pqxx::transaction_base* tx_ = nullptr;
  bool broken_ = false;
};

class PostgresDatabase : public Database {
 public:
  PostgresDatabase(std::string url, int poolSize) : Database(poolSize), url_(std::move(url)) {}
  DatabaseKind kind() const override { return DatabaseKind::Postgres; }

 protected:
  std::unique_ptr<Connection> connect() override {
    return std::make_unique<PostgresConnection>(url_);
  }

 private:
  std::string url_;
};

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& where, int poolSize) {
  std::unique_ptr<Database> db;
  // A size below 1 becomes 1, since with could otherwise never take a connection. Text without one
  // of the two prefixes is a SQLite path.
  if (where.starts_with("postgresql://") || where.starts_with("postgres://"))
    db = std::make_unique<PostgresDatabase>(where, poolSize < 1 ? 1 : poolSize);
  else
    db = std::make_unique<SqliteDatabase>(where);
  db->with([](Connection&) {});  // fails now, with the reason, when it cannot connect
  return db;
}

}  // namespace server
