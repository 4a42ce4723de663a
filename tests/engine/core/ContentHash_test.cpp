// The content folder's hash: its framing of paths and sizes, and that any change to a file's
// bytes, name or place gives another hash.
#include "engine/scene/ContentHash.h"

#include "engine/math/Sha256.h"
#include "engine/reflect/Codec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Gives each test a small content folder of two files and hashes it through folderHash. The
// process id in the path keeps test processes running at once apart. The constructor clears
// leftovers before writing, since an extra file would change the hash, and the destructor removes
// the folder.
struct ContentHash : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("content_hash_" + std::to_string(::getpid()));
  ContentHash() {
    fs::remove_all(dir);
    write("scenes/A.json", "{}");
    write("build.json", R"({"scenes": ["A"]})");
  }
  ~ContentHash() override { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written before a
    // hash reads them.
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  std::string hash() { return engine::content::folderHash(dir.string()); }
};

TEST_F(ContentHash, FilesInPathOrderEachFramedByItsPathAndSize) {
  engine::Sha256 h;
  // Path order, not the order in which the constructor wrote the files.
  for (auto [rel, text] :
       {std::pair{"build.json", R"({"scenes": ["A"]})"}, std::pair{"scenes/A.json", "{}"}}) {
    h.update(rel);
    // The length is given because a plain "\0" would convert to an empty view. The first file is
    // fed as build.json, a zero byte, 17, a zero byte, then its 17 bytes.
    h.update(std::string_view("\0", 1));
    h.update(std::to_string(std::string_view(text).size()));
    h.update(std::string_view("\0", 1));
    h.update(text);
  }
  EXPECT_EQ(hash(), h.hex());
}

TEST_F(ContentHash, AnyChangeToAFileGivesAnotherHash) {
  const std::string before = hash();
  EXPECT_EQ(hash(), before) << "the same folder, the same hash";
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"a byte", [&] { write("scenes/A.json", "{ }"); }, [&] { write("scenes/A.json", "{}"); }},
      {"a name", [&] { fs::rename(dir / "scenes/A.json", dir / "scenes/B.json"); },
       [&] { fs::rename(dir / "scenes/B.json", dir / "scenes/A.json"); }},
      {"a place", [&] { fs::rename(dir / "scenes/A.json", dir / "A.json"); },
       [&] { fs::rename(dir / "A.json", dir / "scenes/A.json"); }},
      {"a new empty file", [&] { write("empty", ""); }, [&] { fs::remove(dir / "empty"); }},
  };
  // Undoing each change restores the starting folder for the next case. It also shows that
  // rewriting the same bytes gives the same hash.
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(hash(), before) << c.what;
    c.undo();
    EXPECT_EQ(hash(), before) << c.what << " undone";
  }
  // A missing folder is an error, not an empty one with a hash of its own.
  EXPECT_THROW(engine::content::folderHash((dir / "missing").string()), engine::ContentError);
}

}  // namespace
