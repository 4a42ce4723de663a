// The save store: typed round trips, defaults with one warning, keys as data, damaged files.
#include "engine/store/SaveStore.h"

#include "engine/core/Log.h"
#include "tests/support/KilledChild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder and the path of a save file in it, which does not exist
// until a test or a store creates it. Tests prepare that path on disk, open a store on it, then
// check the values read, the messages logged and the files left behind. Messages about a file are
// logged while the store opens, so a capture has to be started before the store is built.
struct SaveStoreTest : ::testing::Test {
  fs::path dir;
  std::string file;
  // The test name keeps tests of one run apart. The folder is removed before it is created because
  // a process id can come round again, and a leftover save.db would change what the store finds on
  // opening.
  SaveStoreTest() {
    // the process id too: two test runs at once must not share a folder
    dir = fs::path(::testing::TempDir()) /
          ("platform_store_" + std::to_string(::getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "save.db").string();
  }
  ~SaveStoreTest() override { fs::remove_all(dir); }
  // Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
  // cannot be opened reads as empty text, so a match with known text also shows that the file
  // exists.
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(SaveStoreTest, EveryTypeRoundTripsAndOutlivesTheStore) {
  {
    // The inner scope closes this store before the next one opens, so the values below come from
    // the file and not from the first store's memory.
    SaveStore s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(s.setInt("ammo", -42));
    EXPECT_TRUE(s.setInt("max", std::numeric_limits<int32_t>::max()));
    EXPECT_TRUE(s.setFloat("volume", 0.1f));
    EXPECT_TRUE(s.setBool("brokenArm", true));
    EXPECT_TRUE(s.setString("savedScene", "03_Stage \u00e9\u6f22"));
    EXPECT_TRUE(s.setString("empty", ""));
    EXPECT_TRUE(s.setVec3("playerPosition", vec3(1.5f, -2.25f, 1e-7f)));
  }
  log::Capture cap;
  SaveStore s(file);
  EXPECT_EQ(s.getInt("ammo"), -42);
  EXPECT_EQ(s.getInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s.getFloat("volume"), 0.1f);  // exact, not merely close
  EXPECT_TRUE(s.getBool("brokenArm"));
  EXPECT_EQ(s.getString("savedScene"), "03_Stage \u00e9\u6f22");
  EXPECT_EQ(s.getString("empty", "x"), "");
  EXPECT_EQ(s.getVec3("playerPosition"), vec3(1.5f, -2.25f, 1e-7f));
  EXPECT_EQ(cap.records().size(), 0u);
}

TEST_F(SaveStoreTest, SavingAgainKeepsOnlyTheLastValue) {
  SaveStore s(file);
  s.setInt("ammo", 1);
  s.setInt("ammo", 2);
  EXPECT_EQ(s.getInt("ammo"), 2);
  s.setString("ammo", "many");  // a new type replaces the old value entirely
  EXPECT_EQ(s.getString("ammo"), "many");
}

TEST_F(SaveStoreTest, ANumberThatIsNotFiniteIsRefusedAndTheKeyKeepsItsValue) {
  // kept as it was, a NaN would come back as a missing value and the old one would be gone
  SaveStore s(file);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  s.setInt("best", 27140);
  s.setVec3("spawn", vec3(1, 2, 3));
  log::Capture cap;
  // The key holds an int here, so a refused float must leave even a value of another type in
  // place.
  EXPECT_FALSE(s.setFloat("best", nan));
  EXPECT_FALSE(s.setFloat("best", -inf));
  // One bad component refuses the whole vector: y is infinite, and x and z are not stored without
  // it. With the two floats above, that makes the three errors counted below.
  EXPECT_FALSE(s.setVec3("spawn", vec3(1, inf, 3)));
  EXPECT_EQ(cap.count(LogLevel::Error), 3);
  EXPECT_TRUE(cap.contains("\"best\" is not saved"));
  EXPECT_EQ(s.getInt("best"), 27140);
  EXPECT_EQ(s.getVec3("spawn"), vec3(1, 2, 3));
}

// Reads through ten getter calls that cannot be answered. Where a stored value exists, the default
// is chosen to differ from what a conversion would give: the int 5 read as a bool would be true,
// so the case passes false and expects false back.
TEST_F(SaveStoreTest, MissingOrMistypedValuesGiveTheDefaultAndOneWarning) {
  SaveStore s(file);
  s.setString("savedScene", "01_Title");
  s.setInt("ammo", 5);
  struct Case {
    const char* what;
    std::function<bool()> readsDefault;
    const char* says;
  };
  const Case cases[] = {
      {"missing int", [&] { return s.getInt("nothing", 7) == 7; },
       "no value under \"nothing\"; using the default 7"},
      {"missing float", [&] { return s.getFloat("nothing", 0.5f) == 0.5f; },
       "using the default 0.5"},
      {"missing bool", [&] { return s.getBool("nothing", true); }, "using the default true"},
      {"missing string", [&] { return s.getString("nothing", "d") == "d"; },
       "using the default \"d\""},
      {"missing vec3", [&] { return s.getVec3("nothing", vec3(1, 2, 3)) == vec3(1, 2, 3); },
       "(1, 2, 3)"},
      {"string as int", [&] { return s.getInt("savedScene", 3) == 3; },
       "\"savedScene\" holds a string, not an int"},
      {"int as float", [&] { return s.getFloat("ammo", 2.f) == 2.f; }, "holds an int, not a float"},
      {"int as bool", [&] { return !s.getBool("ammo", false); }, "not a bool"},
      {"int as vec3", [&] { return s.getVec3("ammo") == vec3(0); }, "not a 3-vector"},
      {"int as string", [&] { return s.getString("ammo", "z") == "z"; }, "not a string"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case makes the count belong to one read. Five cases ask for the
    // same missing key through different getters, and each must still warn.
    log::Capture cap;
    EXPECT_TRUE(c.readsDefault()) << c.what;
    EXPECT_EQ(cap.count(LogLevel::Warning), 1) << c.what;
    EXPECT_EQ(cap.records().size(), 1u) << c.what;
    EXPECT_TRUE(cap.contains(c.says))
        << c.what << ": " << (cap.records().empty() ? "" : cap.records()[0].msg);
  }
}

TEST_F(SaveStoreTest, HasDeleteAndDeleteAll) {
  SaveStore s(file);
  s.setInt("a", 1);
  // The stored value is false on purpose: hasKey has to tell that a value is there, not whether it
  // is true.
  s.setBool("b", false);
  EXPECT_TRUE(s.hasKey("a"));
  EXPECT_TRUE(s.hasKey("b"));
  EXPECT_FALSE(s.hasKey("c"));
  EXPECT_TRUE(s.deleteKey("a"));
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_TRUE(s.deleteKey("a"));  // deleting what is not there is fine
  EXPECT_TRUE(s.deleteAll());
  EXPECT_FALSE(s.hasKey("b"));
  s.setInt("c", 3);  // still usable after clearing
  EXPECT_EQ(s.getInt("c"), 3);
}

TEST_F(SaveStoreTest, KeysAreDataNeverSql) {
  SaveStore s(file);
  // The last key is built with its length, 3 + 1 + 6 = 10 characters, because a string made from
  // the bare literal would stop at the zero byte and test only the first three.
  const std::string nasty[] = {"'; DROP TABLE entries; --",   "a\"b", "x' OR '1'='1", "%", "_",
                               std::string("nul\0inside", 10)};
  // All keys are written before any is read, so two keys that were mistaken for one another would
  // show up as a wrong value.
  for (const std::string& k : nasty) s.setString(k, k);
  for (const std::string& k : nasty) EXPECT_EQ(s.getString(k), k);
  EXPECT_FALSE(s.hasKey("x"));  // "%" and "_" are not patterns
  // As a pattern, the percent sign would match every key and the delete would empty the store; the
  // underscore key must survive it.
  s.deleteKey("%");
  EXPECT_TRUE(s.hasKey("_"));
}

TEST_F(SaveStoreTest, AFileThatIsNotADatabaseIsMovedAsideNotOverwritten) {
  const std::string junk = "these are my notes, not a save game\n";
  { std::ofstream(file) << junk; }
  log::Capture cap;
  SaveStore s(file);
  EXPECT_TRUE(s.persistent());
  // This has to be an ASSERT: the next line takes the first record, and there may be none if
  // nothing was logged.
  ASSERT_EQ(cap.count(LogLevel::Error), 1);
  const std::string& msg = cap.records()[0].msg;
  EXPECT_NE(msg.find(file + " is not a usable save store"), std::string::npos) << msg;
  EXPECT_NE(msg.find("moved it to " + file + ".damaged"), std::string::npos) << msg;
  EXPECT_EQ(slurp(file + ".damaged"), junk);
  EXPECT_TRUE(s.setInt("ammo", 9));
  EXPECT_EQ(s.getInt("ammo"), 9);
}

TEST_F(SaveStoreTest, ADatabaseOfAnotherSchemaIsMovedAsideAndEarlierCopiesAreKept) {
  { std::ofstream(file + ".damaged") << "an older casualty"; }
  sqlite3* db = nullptr;
  // A valid database made by hand, so the store cannot turn it down as unreadable and has to look
  // at what is inside. It is closed again before the store opens, so no other connection holds the
  // file while it is moved.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  log::Capture cap;
  {
    SaveStore s(file);
    EXPECT_TRUE(cap.contains("another program"));
    EXPECT_TRUE(cap.contains("moved it to " + file + ".damaged-2"));
    s.setBool("ok", true);
  }
  EXPECT_EQ(slurp(file + ".damaged"), "an older casualty");
  EXPECT_TRUE(fs::exists(file + ".damaged-2"));
  // Drops the error logged by the first opening, so that the count of 0 below speaks only of the
  // second.
  cap.clear();
  SaveStore again(file);  // the fresh store is ours: no complaint the second time
  EXPECT_TRUE(again.getBool("ok"));
  EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST_F(SaveStoreTest, OurTableWithWrongColumnsIsMovedAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // With this application id the file gets past the check that reported another program in the
  // test above, and the store goes on to look at the columns of its table.
  sqlite3_exec(db, "PRAGMA application_id = 1397247312; CREATE TABLE entries(key TEXT)", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  log::Capture cap;
  SaveStore s(file);
  EXPECT_TRUE(cap.contains("wrong schema"));
  EXPECT_TRUE(fs::exists(file + ".damaged"));
  EXPECT_TRUE(s.setInt("a", 1));
}

TEST_F(SaveStoreTest, AnUnusableLocationKeepsValuesInMemoryAndSaysSo) {
  { std::ofstream(dir / "plainfile") << "x"; }
  // No folder can be made or opened beneath a plain file, not even by root, so this case works
  // whichever user runs the tests.
  std::string bad = (dir / "plainfile" / "save.db").string();  // a folder that is a file
  log::Capture cap;
  SaveStore s(bad);
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(cap.contains("cannot use " + bad));
  EXPECT_TRUE(s.setInt("ammo", 3));
  EXPECT_EQ(s.getInt("ammo"), 3);
}

TEST_F(SaveStoreTest, DefaultPathFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may not survive the setenv calls. The
  // checks below are EXPECTs, so a failed one still reaches the lines that put the variable back,
  // or unset it if it was not set.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SaveStore::defaultPath(), "/tmp/xdg-test/shmup/save.db");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // the XDG rules ignore relative paths
  EXPECT_NE(SaveStore::defaultPath().find(".local/share/shmup/save.db"), std::string::npos);
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(SaveStoreTest, SharedStoreOpensWhereTheAppSays) {
  SaveStore& s = SaveStore::openShared(file);
  EXPECT_EQ(&s, &SaveStore::shared());
  EXPECT_EQ(SaveStore::shared().path(), file);
  s.setInt("x", 1);
  // Opening again replaces the shared store, so the key written to the first file is gone from
  // view. The test asks shared() anew here and no longer uses the reference taken above.
  SaveStore::openShared((dir / "other.db").string());
  EXPECT_FALSE(SaveStore::shared().hasKey("x"));
}

}  // namespace

namespace {

TEST_F(SaveStoreTest, AnEmptyFileIsSaidAndBecomesAStore) {
  { std::ofstream(file) << ""; }
  log::Capture cap;
  SaveStore s(file);
  EXPECT_TRUE(s.persistent());
  EXPECT_TRUE(cap.contains(file + " was empty (0 bytes"));
  EXPECT_TRUE(s.setInt("ammo", 4));
}

TEST_F(SaveStoreTest, AReadOnlyFileIsReadAndSaysChangesStayInMemory) {
  { SaveStore(file).setInt("ammo", 7); }
  // The mode is on the file and not on its folder, so the fixture can still delete it afterwards.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() == 0) GTEST_SKIP() << "every file is writable to root";
  log::Capture cap;
  SaveStore s(file);
  EXPECT_TRUE(cap.contains(file + " is read-only"));
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(s.getInt("ammo"), 7);
  EXPECT_TRUE(s.setInt("ammo", 8));  // kept for this run, not failing at the first write
  EXPECT_EQ(s.getInt("ammo"), 8);
}

TEST_F(SaveStoreTest, NoKeptCopyIsEverOverwritten) {
  { std::ofstream(file + ".damaged") << "first"; }
  // Together with the plain name this takes 9999 names, the last ending in -9999. The next copy
  // must go on to five digits, which shows that the search for a free name does not stop there and
  // reuse one.
  for (int i = 2; i <= 9999; ++i) std::ofstream(file + ".damaged-" + std::to_string(i)) << i;
  { std::ofstream(file) << "the ten thousandth casualty"; }
  log::Capture cap;
  SaveStore s(file);
  EXPECT_TRUE(cap.contains("moved it to " + file + ".damaged-10000"));
  EXPECT_EQ(slurp(file + ".damaged-9999"), "9999");
  EXPECT_EQ(slurp(file + ".damaged-10000"), "the ten thousandth casualty");
}

// A platform that must copy the file out after writes (a browser's IndexedDB) watches this.
TEST_F(SaveStoreTest, TheWriteCountMovesWithChangesOnly) {
  SaveStore s(file);
  // Later counts are compared with this start and not with 0, so the test does not depend on what
  // opening a store adds.
  uint64_t n = s.writeCount();
  s.getInt("missing", 1);
  s.hasKey("missing");
  EXPECT_EQ(s.writeCount(), n) << "reads are no writes";
  s.setInt("a", 1);
  s.setString("b", "x");
  EXPECT_EQ(s.writeCount(), n + 2);
  s.deleteKey("a");
  s.deleteAll();
  EXPECT_EQ(s.writeCount(), n + 4);
}

// A child process writes a batch and is killed with SIGKILL at a chosen point; the file then
// holds all of the batch or none of it.
TEST_F(SaveStoreTest, ABatchKilledBetweenItsWritesLeavesAllOrNothing) {
  { SaveStore(file).setInt("wallet.coins", 100); }
  // The order of the cases matters. The coins are set to 100 once, before the loop, and only the
  // committing case changes them for good, so it comes last; a case after it would find 250 where
  // 100 is expected.
  struct Case {
    const char* name;
    int writesBeforeKill;  // the child stops after this many writes of the batch
    bool commits;          // and commits before it is killed
    bool kept;
  } cases[] = {
      {"killed after the first of two writes", 1, false, false},
      {"killed after both writes, not committed", 2, false, false},
      {"killed after the commit", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { SaveStore(file).deleteKey("stage.1.cleared"); }
    ASSERT_NO_FATAL_FAILURE(testsupport::killedWhere([&](auto& killHere) {
      // The store is opened inside the child because an SQLite connection must not be carried
      // across a fork.
      SaveStore s(file);
      int written = 0;
      // Called after a write while the batch is still open. With a limit of 1 the child dies after
      // the coins and before the stage flag; with 2 it dies after both but before the commit. The
      // committing case passes through here without a kill.
      s.setAfterWrite([&](std::string_view) {
        if (++written == c.writesBeforeKill && !c.commits) killHere();
      });
      SaveStore::Batch batch(s);
      s.setInt("wallet.coins", 250);
      s.setBool("stage.1.cleared", true);
      // A failed commit ends the child by an ordinary exit, so it is not mistaken for the kill the
      // case is about.
      if (!batch.commit()) ::_exit(4);
      killHere();
    }));

    // Opened after the child is gone, so this store sees just what the file holds. Both values
    // must agree: 250 with the flag, or 100 without it.
    SaveStore s(file);
    EXPECT_EQ(s.getInt("wallet.coins"), c.kept ? 250 : 100);
    EXPECT_EQ(s.hasKey("stage.1.cleared"), c.kept);
  }
}

TEST_F(SaveStoreTest, BatchesNestAndAnUncommittedOneUndoesOnlyItsOwn) {
  SaveStore s(file);
  s.setInt("a", 1);
  const uint64_t before = s.writeCount();
  {
    SaveStore::Batch outer(s);
    s.setInt("a", 2);
    {
      SaveStore::Batch inner(s);
      s.setInt("b", 3);
      EXPECT_TRUE(s.inBatch());
    }  // not committed
    // The inner batch is undone as soon as its scope ends, while the outer one is still open and
    // keeps its own change to a.
    EXPECT_FALSE(s.hasKey("b"));
    {
      SaveStore::Batch inner(s);
      s.setInt("c", 4);
      // An inner commit only hands its writes to the outer batch; the write count checked below
      // has still not moved.
      EXPECT_TRUE(inner.commit());
      EXPECT_TRUE(inner.commit()) << "a second commit answers as the first";
    }
    EXPECT_EQ(s.writeCount(), before) << "nothing reaches the file before the outermost commit";
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_FALSE(s.inBatch());
  EXPECT_GT(s.writeCount(), before);
  {
    // An outermost batch without a commit undoes a delete as well as a write: a stays 2 and c is
    // still there.
    SaveStore::Batch dropped(s);
    s.setInt("a", 99);
    s.deleteKey("c");
  }
  // A second store on the same file, so the answers are what was committed and not what the first
  // one remembers.
  SaveStore again(file);
  EXPECT_EQ(again.getInt("a"), 2);
  EXPECT_FALSE(again.hasKey("b"));
  EXPECT_EQ(again.getInt("c"), 4);
}

// The scratch layer is what a demo or a watched replay writes to: the file stays as it was.
TEST_F(SaveStoreTest, TheScratchLayerReadsItsOwnWritesAndLeavesTheFileAsItWas) {
  SaveStore s(file);
  s.setInt("rank.0.score", 100);
  s.setString("name", "ACE");
  // The bytes and the write count are taken before the layer starts and compared after it ends, so
  // even a write that put the same values back would be noticed.
  const std::string bytes = slurp(file);
  const uint64_t writes = s.writeCount();

  ASSERT_TRUE(s.beginScratch());
  ASSERT_TRUE(s.beginScratch());  // nested: the demo inside an --autopilot run
  EXPECT_TRUE(s.scratch());
  EXPECT_EQ(s.getInt("rank.0.score"), 100) << "the player's values are seen";
  s.setInt("rank.0.score", 27950);
  // The delete only hides the player's name within the layer; it reads back as ACE once the layer
  // has ended.
  s.deleteKey("name");
  {
    SaveStore::Batch batch(s);
    s.setInt("wallet.coins", 1);
    // Inside the layer even a committed batch stays in the layer, so the coins are gone at the
    // end.
    batch.commit();
  }
  EXPECT_EQ(s.getInt("rank.0.score"), 27950) << "and its own writes read back";
  EXPECT_FALSE(s.hasKey("name"));
  s.endScratch();
  EXPECT_TRUE(s.scratch()) << "one end per begin";
  s.endScratch();
  EXPECT_FALSE(s.scratch());
  s.endScratch();  // one too many is harmless

  EXPECT_EQ(s.getInt("rank.0.score"), 100);
  EXPECT_EQ(s.getString("name"), "ACE");
  EXPECT_FALSE(s.hasKey("wallet.coins"));
  EXPECT_EQ(s.writeCount(), writes);
  EXPECT_EQ(slurp(file), bytes);

  // a new run drops a layer however deep, and the player's writes reach the file again
  s.beginScratch();
  s.beginScratch();
  // One drop ends both layers begun above, where endScratch would need two calls.
  s.dropScratch();
  EXPECT_FALSE(s.scratch());
  s.setInt("rank.0.score", 200);
  // Read through a separate store, so the 200 must have reached the file and not just the memory
  // of the first.
  EXPECT_EQ(SaveStore(file).getInt("rank.0.score"), 200);
}

}  // namespace
