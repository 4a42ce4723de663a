/// The one storage interface the service is written against: SQL with bound parameters on a
/// connection taken from a pool, with SQLite (one file) and PostgreSQL behind it. Every
/// statement is text written here and values travel as parameters, never spliced into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// One bound value or one column of a result: SQL NULL or text (numbers go as their decimal
/// text; both databases convert them to the column's type).
using Value = std::optional<std::string>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

/// A bound parameter: text, or an integer (bound as one where the database keeps types per
/// value, so a computed column compares as a number).
struct Param {
  Value value;
  bool integer = false;
};
inline Param param(std::string v) { return {Value(std::move(v))}; }
inline Param param(const char* v) { return {Value(std::string(v))}; }
inline Param param(std::string_view v) { return {Value(std::string(v))}; }
inline Param param(int64_t v) { return {Value(std::to_string(v)), true}; }
inline Param param(int v) { return {Value(std::to_string(v)), true}; }
inline Param param(std::nullopt_t) { return {}; }
/// Builds a parameter list: `params(1, "name", std::nullopt)`.
template <typename... A>
std::vector<Param> params(A&&... a) {
  return {param(std::forward<A>(a))...};
}

/// The database cannot be reached or failed in a way that is not the request's fault; the
/// service answers 503 and the next request tries again.
struct DatabaseDown : std::runtime_error {
  using std::runtime_error::runtime_error;
};
/// A unique or other constraint refused the change.
struct ConstraintViolation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One connection, used by one thread at a time. Statements name their parameters $1, $2, ...
/// in both dialects.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Rows exec(std::string_view sql, const std::vector<Param>& values = {}) = 0;
  /// Runs `body` in one transaction: committed when it returns, rolled back when it throws.
  /// `forWrite` takes SQLite's write lock at the start, so two writers never deadlock.
  virtual void transaction(const std::function<void()>& body, bool forWrite = true) = 0;
  /// False once the connection is known broken; the pool then makes a new one.
  virtual bool healthy() const = 0;
};

enum class DatabaseKind { Sqlite, Postgres };
const char* kindName(DatabaseKind kind);

class Database {
 public:
  /// A path opens (or makes) a SQLite file; "postgresql://..." connects to PostgreSQL. Throws
  /// DatabaseDown when it cannot.
  static std::unique_ptr<Database> open(const std::string& where, int poolSize);
  virtual ~Database() = default;
  virtual DatabaseKind kind() const = 0;

  /// Runs `body` with a connection of the pool (waiting for one when all are busy).
  void with(const std::function<void(Connection&)>& body);

 protected:
  virtual std::unique_ptr<Connection> connect() = 0;
  explicit Database(int poolSize) : poolSize_(poolSize) {}

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
  int poolSize_;
};

/// Integer of a result column (0 for NULL).
int64_t asInt(const Value& v);
const std::string& asText(const Value& v);

}  // namespace server
