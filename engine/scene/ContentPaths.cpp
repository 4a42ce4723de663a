// Content paths and JSON files: the content folder, the names of scene and template files in
// it, and reading a file so that a syntax error names its line, not its byte offset.
#include "engine/scene/ContentPaths.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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
  return root() + "/scenes/" + std::string(name) + ".json";
}
std::string templatePath(std::string_view name) {
  return root() + "/templates/" + std::string(name) + ".json";
}
}  // namespace content

Json readJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    // nlohmann reports a byte offset; a line number is what people look for
    std::string text = ss.str();
    size_t at = std::min<size_t>(e.byte, text.size());
    int line = 1;
    for (size_t i = 0; i < at; ++i)
      if (text[i] == '\n') ++line;
    throw ContentError(path + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")");
  }
}

}  // namespace engine
