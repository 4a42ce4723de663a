// The content folder's hash: its files in path order, each framed by its path and size.
#include "engine/scene/ContentHash.h"

#include "engine/math/Sha256.h"
#include "engine/reflect/Codec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine::content {

// Lists the folder's files first, then streams them in sorted order through one Sha256, since
// directory iteration has no fixed order of its own.
std::string folderHash(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir).generic_string());
  if (ec) throw ContentError(dir + ": cannot be read: " + ec.message());
  std::sort(files.begin(), files.end());
  Sha256 h;
  // The explicit length keeps the zero byte; built from the literal alone, the view would be
  // empty.
  const std::string_view zero("\0", 1);
  std::vector<char> buf(1 << 16);
  for (const std::string& rel : files) {
    const fs::path path = fs::path(dir) / rel;
    std::ifstream in(path, std::ios::binary);
    const auto size = fs::file_size(path, ec);
    if (!in || ec) throw ContentError(path.string() + ": cannot be read");
    // Without this framing, "a" holding "bc" and "ab" holding "c" would feed the same bytes.
    h.update(rel);
    h.update(zero);
    h.update(std::to_string(size));
    h.update(zero);
    uintmax_t fed = 0;
    // A short last read fails the stream but its bytes still count: 70000 bytes go in as 65536,
    // then 4464.
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      const auto n = static_cast<size_t>(in.gcount());
      h.update(std::string_view(buf.data(), n));
      fed += n;
    }
    if (fed != size) throw ContentError(path.string() + ": changed while it was read");
  }
  return h.hex();
}

}  // namespace engine::content
