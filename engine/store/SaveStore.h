/// SaveStore: the player's saved values, typed (int, float, bool, string, 3-vector) under
/// string keys, in one SQLite file that outlives the application. Each write is its own
/// transaction unless a Batch is open; keys only ever travel as bound parameters.
///
///   SaveStore::shared().setInt("ammo", 12);
///   int ammo = SaveStore::shared().getInt("ammo", 0);  // default + one warning when absent
///
///   {  // one logical change: both values are kept, or neither (even if the process dies)
///     SaveStore::Batch batch(store);
///     store.setInt("wallet.coins", coins);
///     store.setBool("stage.1.cleared", true);
///     batch.commit();
///   }  // not committed: rolled back
///
/// A run that is not the player's (a demo the game flies by itself, a replay being watched)
/// plays over a scratch layer: beginScratch() copies the values into memory, every read and
/// write goes there, and endScratch() drops it, leaving the file as it was, byte for byte.
///
/// A file that is not a save store (not a database, another schema, corrupt) is moved aside,
/// never overwritten, and a fresh store starts in its place; the error names both paths.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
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
  /// file cannot be made there, it logs an error and keeps values in memory for this run. A
  /// store that can be read but not written (a read-only file, a folder that takes no journal)
  /// starts from its saved values and keeps this run's changes in memory, and says so once;
  /// a path that is no regular file (a device such as /dev/null, a pipe, a folder) is refused
  /// the same way, and nothing is ever written beside it.
  explicit SaveStore(std::string path);
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  /// Writes return false (and log an error naming the key and the file) when the write failed.
  /// A float or vector that is not finite is refused the same way; the key keeps its value.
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

  /// One logical change made of several writes: everything written through the store while a
  /// batch is open is kept when it commits, and nothing of it when it does not (the batch is
  /// destroyed uncommitted, one of its writes failed, or the process dies first). Batches nest:
  /// an inner one that rolls back undoes only its own writes; only the outermost commit reaches
  /// the file. A batch must end before the store it was opened on.
  class Batch {
   public:
    explicit Batch(SaveStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    /// Keeps the batch's writes; false (and they are all undone) when one of them failed or
    /// the commit itself did. A second call does nothing and answers as the first did.
    bool commit();

   private:
    SaveStore* store_;
    int depth_;
    bool ended_ = false, kept_ = false;
  };
  /// True while a batch is open.
  bool inBatch() const { return batch_ > 0; }

  /// Starts (or, when one is on, nests in) the scratch layer: from now on the store's values
  /// are read from and written to a copy in memory; the file is not touched. False, with an
  /// error, when the copy could not be made (the store then goes on writing as before).
  bool beginScratch();
  /// Ends one beginScratch(); the last one drops the copy and every value written to it.
  void endScratch();
  /// Drops the scratch layer however deep it is nested (a new run starts on the file).
  void dropScratch();
  bool scratch() const { return scratch_ > 0; }

  /// Called after every write that succeeded, with its key (a test stops the process there).
  void setAfterWrite(std::function<void(std::string_view key)> hook) {
    afterWrite_ = std::move(hook);
  }

  const std::string& path() const { return path_; }
  /// False while values live only in memory (the file could not be opened).
  bool persistent() const { return persistent_; }
  /// Writes (sets and deletes) that reached the file so far (a batch's when it commits, none
  /// made on the scratch layer): a platform that must copy the file out after a batch of
  /// writes (a browser's IndexedDB) looks for a change once a frame.
  uint64_t writeCount() const { return writes_; }

  /// The store the game uses; opened at defaultPath() on first use unless openShared() was
  /// called first (the app does, with --save-path).
  static SaveStore& shared();
  static SaveStore& openShared(std::string path);

 private:
  enum class Kind { Int, Float, Bool, String, Vec3 };
  struct Row;
  /// A database and the statements prepared on it.
  struct Conn {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* clear = nullptr;
    void finalize();
  };
  static std::string_view notAFile(const std::string& path);
  bool canWrite(std::string& why);
  bool open(const std::string& file, std::string& why);
  void close();
  bool prepare(std::string& why);
  bool moveAside(const std::string& why);
  bool write(std::string_view key, Kind kind, const Row& row);
  bool read(std::string_view key, Kind kind, Row& row, std::string_view fallbackText);
  bool exec(const char* sql);
  void wrote(std::string_view key);
  void failed();

  std::string path_;
  bool persistent_ = false;
  uint64_t writes_ = 0;
  uint64_t batchWrites_ = 0;  // made inside the open batches, counted when the outermost commits
  int batch_ = 0;             // open batches
  int batchFailedAt_ = 0;     // the shallowest open batch a failed write dooms (0: none)
  int scratch_ = 0;           // nested beginScratch() calls
  Conn conn_;                 // the one in use: the file's, or the scratch copy's
  Conn file_;                 // the file's, held aside while the scratch layer is on
  std::function<void(std::string_view)> afterWrite_;
};

}  // namespace engine
