// Where a store can live: a folder it may not write keeps the run's values in memory and says
// so once; a path that is no regular file (a device, a pipe, a folder) is never written beside.
#include "engine/store/SaveStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path freshDir(const char* name) {
  fs::path dir =
      fs::path(::testing::TempDir()) / ("store_places_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int errorsMentioning(const log::Capture& cap, const std::string& text) {
  int n = 0;
  for (const LogRecord& e : cap.records())
    if (e.level == LogLevel::Error && e.msg.find(text) != std::string::npos) ++n;
  return n;
}

// Makes `dir` impossible to write for this process, in a child of the test (a mount there stays
// in the child's own namespace). Without root a mode does it; root writes whatever the mode says,
// so the folder is bound read-only over itself, and with `writableFile` a writable file is bound
// over the store inside it: a store file that may be written in a folder that may not. Returns
// why it could not, or "".
std::string lockFolder(const fs::path& dir, bool writableFile) {
  const fs::path file = dir / "save.db";
  if (::geteuid() != 0) {
    if (writableFile && ::chmod(file.c_str(), 0644) != 0) return std::strerror(errno);
    return ::chmod(dir.c_str(), 0555) == 0 ? "" : std::strerror(errno);
  }
  // the writable file lives outside the folder while it is bound
  const fs::path aside = dir.parent_path() / (dir.filename().string() + "-file.db");
  if (writableFile) fs::copy_file(file, aside, fs::copy_options::overwrite_existing);
  if (::unshare(CLONE_NEWNS) != 0)
    return std::string("no mount namespace: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return std::string("no read-only bind: ") + std::strerror(errno);
  if (writableFile && ::mount(aside.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return std::string("no file bind: ") + std::strerror(errno);
  // the check that matters: the folder refuses a new file even to this process
  const int fd = ::open((dir / "probe").c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd >= 0) {
    ::close(fd);
    return "the folder still takes new files";
  }
  return "";
}

TEST(SaveStorePlaces, AFolderThatCannotBeWrittenKeepsTheRunsValuesInMemoryAndSaysSoOnce) {
  struct Case {
    const char* name;
    bool fileExists;    // a store was saved there before
    bool writableFile;  // and its file (not the folder) may still be written
  } cases[] = {
      {"a saved store whose folder is locked", true, true},
      {"a saved store on a read-only place", true, false},
      {"no store yet in a locked folder", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshDir("locked");
    const fs::path file = dir / "save.db";
    if (c.fileExists) {
      SaveStore s(file.string());
      ASSERT_TRUE(s.setInt("wallet.coins", 250));
    }
    const std::string before = c.fileExists ? slurp(file) : "";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      std::string out;
      const std::string why = lockFolder(dir, c.writableFile);
      if (!why.empty()) {
        out = "skip: " + why;
      } else {
        log::Capture cap;
        auto fail = [&](const std::string& what) { out += what + "\n"; };
        {
          SaveStore s(file.string());
          if (s.persistent()) fail("the store says its values outlive the run");
          if (c.fileExists && s.getInt("wallet.coins", -1) != 250) fail("the saved value is lost");
          for (int i = 0; i < 5; ++i)
            if (!s.setInt("wallet.coins", 300 + i) || !s.setBool("stage.1.cleared", true))
              fail("a write failed");
          {
            SaveStore::Batch batch(s);
            s.setInt("wallet.gems", 7);
            if (!batch.commit()) fail("a batch failed");
          }
          if (s.getInt("wallet.coins") != 304 || s.getInt("wallet.gems") != 7)
            fail("the run's own values do not read back");
        }
        const int said = errorsMentioning(cap, "kept in memory");
        if (said != 1) fail("said " + std::to_string(said) + " times that values stay in memory");
        if (cap.count(LogLevel::Error) != 1)
          fail(std::to_string(cap.count(LogLevel::Error)) + " errors logged");
        std::error_code ec;
        if (fs::exists(dir / "save.db-journal", ec)) fail("a journal was left");
      }
      if (::write(report[1], out.data(), out.size()) < 0) ::_exit(3);
      ::_exit(0);
    }
    ::close(report[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (got.rfind("skip: ", 0) == 0) {
      GTEST_SKIP() << "cannot lock a folder here: " << got.substr(6);
    }
    EXPECT_EQ(got, "");
    if (c.fileExists) {
      EXPECT_EQ(slurp(file), before) << "the file is as the last run left it";
    }
    fs::remove_all(dir);
    fs::remove_all(dir.parent_path() / (dir.filename().string() + "-file.db"));
  }
}

TEST(SaveStorePlaces, APathThatIsNoRegularFileIsRefusedAndNothingIsWrittenBesideIt) {
  const fs::path dir = freshDir("devices");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_directories(dir / "folder");
  fs::create_symlink("/dev/null", dir / "link");
  struct Case {
    std::string path;
    const char* says;  // the message names the path and this
  } cases[] = {
      {"/dev/null", "character device"},
      {(dir / "pipe").string(), "pipe"},
      {(dir / "folder").string(), "folder"},
      {(dir / "link").string(), "character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::error_code ec;
    const bool journalBefore = fs::exists(c.path + "-journal", ec);
    log::Capture cap;
    {
      SaveStore s(c.path);
      EXPECT_FALSE(s.persistent());
      EXPECT_TRUE(s.setInt("wallet.coins", 9));
      EXPECT_EQ(s.getInt("wallet.coins"), 9);
    }
    EXPECT_EQ(errorsMentioning(cap, c.path), 1);
    EXPECT_EQ(errorsMentioning(cap, c.says), 1);
    EXPECT_EQ(fs::exists(c.path + "-journal", ec), journalBefore);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe")) << "nothing replaced it";
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  fs::remove_all(dir);
}

}  // namespace
