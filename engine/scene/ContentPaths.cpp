// Content paths and JSON files: the content folder, the names of scene and template files in
// it, and reading a file so that a syntax error names its line, not its byte offset.
#include "engine/scene/ContentPaths.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace engine {

namespace content {
namespace {
std::string& rootDir() {
  static std::string r = "content";
  return r;
}
}  // namespace
const std::string& root() { return rootDir(); }
void setRoot(std::string dir) { rootDir() = std::move(dir); }
std::string scenePath(std::string_view name) {
  // callers check names with isContentName; a name that is not one never leaves the folder
  if (!isContentName(name)) return root() + "/scenes/.invalid";
  return root() + "/scenes/" + std::string(name) + ".json";
}
std::string templatePath(std::string_view name) {
  if (!isContentName(name)) return root() + "/templates/.invalid";
  return root() + "/templates/" + std::string(name) + ".json";
}
}  // namespace content

void checkJsonDepth(const Json& doc, std::string_view file) {
  struct Level {
    const Json* value;
    Json::const_iterator next, end;
    size_t index = 0;
  };
  std::vector<Level> stack;
  std::vector<std::string> pointer;  // one part per level below the root
  if (!doc.is_structured()) return;
  stack.push_back({&doc, doc.cbegin(), doc.cend()});
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.next == top.end) {
      stack.pop_back();
      if (!pointer.empty()) pointer.pop_back();
      continue;
    }
    const Json& child = *top.next;
    std::string part = "/";
    if (top.value->is_array()) {
      part += std::to_string(top.index);
    } else {
      for (char c : top.next.key()) {
        if (c == '~')
          part += "~0";
        else if (c == '/')
          part += "~1";
        else
          part += c;
      }
    }
    ++top.next;
    ++top.index;
    if (!child.is_structured()) continue;
    pointer.push_back(std::move(part));
    if (stack.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      std::string at;
      for (auto& s : pointer) at += s;
      throw ContentError(std::string(file) + ": " + at + ": nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " levels of arrays and objects");
    }
    stack.push_back({&child, child.cbegin(), child.cend()});
  }
}

namespace {
int lineAt(const std::string& text, size_t at) {
  at = std::min(at, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}
}  // namespace

void content::checkConfined(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string& dir = root();
  // only a file named below the folder is held to it (a scene given by its own path is not)
  if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/')
    return;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  fs::path top = fs::weakly_canonical(dir, ec);
  if (ec) return;  // nothing there to read: the read reports it
  auto [end, at] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
  if (end != top.end())
    throw ContentError(path + ": its real path " + real.string() + " leaves the content folder " +
                       top.string());
}

std::string readTextFile(const std::string& path) {
  content::checkConfined(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Json readJsonFile(const std::string& path) { return parseJsonText(readTextFile(path), path); }

std::string escapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

namespace {
// Where the parser is, for the place of a duplicate key: one level per open array or object.
struct OpenLevel {
  bool object = false;
  std::string key;   // the object's last key
  size_t index = 0;  // the array's next element
  std::unordered_set<std::string> keys;
};

std::string pointerPart(std::string_view key) { return "/" + escapePointer(key); }
}  // namespace

Json parseJsonText(const std::string& text, const std::string& path) {
  Json doc;
  std::vector<OpenLevel> open;
  // the library would keep the last of two equal keys without a word: a duplicate is an error
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        open.push_back({event == Json::parse_event_t::object_start, {}, 0, {}});
        break;
      case Json::parse_event_t::key: {
        OpenLevel& top = open.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) {
          std::string at;
          for (size_t i = 0; i + 1 < open.size(); ++i)
            at += open[i].object ? pointerPart(open[i].key) : "/" + std::to_string(open[i].index);
          throw ContentError(fmt::format("{}: {}: duplicate key \"{}\" (a key names one value)",
                                         path, at + pointerPart(top.key), top.key));
        }
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        open.pop_back();
        if (!open.empty() && !open.back().object) ++open.back().index;
        break;
      case Json::parse_event_t::value:
        if (!open.empty() && !open.back().object) ++open.back().index;
        break;
    }
    return true;
  };
  try {
    doc = Json::parse(text, watch);
  } catch (const Json::parse_error& e) {
    // nlohmann reports a byte offset; a line number is what people look for
    throw ContentError(path + ":" + std::to_string(lineAt(text, e.byte)) + ": not valid JSON (" +
                       e.what() + ")");
  } catch (const Json::exception& e) {
    // a number too large for any type: name the line of the number it quotes
    std::string what = e.what();
    std::string where = path;
    size_t q0 = what.find('\''), q1 = q0 == std::string::npos ? q0 : what.find('\'', q0 + 1);
    if (q1 != std::string::npos) {
      size_t at = text.find(what.substr(q0 + 1, q1 - q0 - 1));
      if (at != std::string::npos) where += ":" + std::to_string(lineAt(text, at));
    }
    throw ContentError(where + ": not valid content (" + what + ")");
  }
  checkJsonDepth(doc, path);
  return doc;
}

}  // namespace engine
