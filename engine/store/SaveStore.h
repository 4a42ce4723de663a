/// SaveStore: the player's saved values, typed (int, float, bool, string, 3-vector) under
/// string keys, in one SQLite file that outlives the application. Each write is its own
/// transaction; keys only ever travel as bound parameters.
///
///   SaveStore::shared().setInt("ammo", 12);
///   int ammo = SaveStore::shared().getInt("ammo", 0);  // default + one warning when absent
///
/// A file that is not a save store (not a database, another schema, corrupt) is moved aside,
/// never overwritten, and a fresh store starts in its place; the error names both paths.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SaveStore {
 public:
  /// $XDG_DATA_HOME/shmup/save.db, else ~/.local/share/shmup/save.db.
  static std::string defaultPath();

  /// Opens the store at `path`, creating it (and its folder) when missing. If even a fresh
  /// file cannot be made there, it logs an error and keeps values in memory for this run.
  explicit SaveStore(std::string path);
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  /// Writes return false (and log an error naming the key and the file) when the write failed.
  bool setInt(std::string_view key, int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setBool(std::string_view key, bool value);
  bool setString(std::string_view key, std::string_view value);
  bool setVec3(std::string_view key, vec3 value);

  /// The value under `key`; when it is missing or of another type, `fallback` and one warning.
  int32_t getInt(std::string_view key, int32_t fallback = 0);
  float getFloat(std::string_view key, float fallback = 0);
  bool getBool(std::string_view key, bool fallback = false);
  std::string getString(std::string_view key, std::string_view fallback = "");
  vec3 getVec3(std::string_view key, vec3 fallback = vec3(0));

  bool hasKey(std::string_view key);
  bool deleteKey(std::string_view key);
  bool deleteAll();

  const std::string& path() const { return path_; }
  /// False while values live only in memory (the file could not be opened).
  bool persistent() const { return persistent_; }
  /// Writes (sets and deletes) that succeeded so far: a platform that must copy the file out
  /// after a batch of writes (a browser's IndexedDB) looks for a change once a frame.
  uint64_t writeCount() const { return writes_; }

  /// The store the game uses; opened at defaultPath() on first use unless openShared() was
  /// called first (the app does, with --save-path).
  static SaveStore& shared();
  static SaveStore& openShared(std::string path);

 private:
  enum class Kind { Int, Float, Bool, String, Vec3 };
  struct Row;
  bool open(const std::string& file, std::string& why);
  void close();
  bool prepare(std::string& why);
  bool moveAside(const std::string& why);
  bool write(std::string_view key, Kind kind, const Row& row);
  bool read(std::string_view key, Kind kind, Row& row, std::string_view fallbackText);

  std::string path_;
  bool persistent_ = false;
  uint64_t writes_ = 0;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

}  // namespace engine
