// The table of content checks, run in the order they were registered.
#include "engine/scene/ContentCheck.h"

#include "engine/reflect/Codec.h"
#include "engine/scene/ContentPaths.h"

#include <algorithm>

namespace engine::content {

namespace {
// Holds one process-wide list of named checks, which registration fills and runChecks walks,
// wrapping the caller's report so that errors are counted as they pass through. A check can run
// its reader inside reportErrors, which turns a thrown ContentError into a report.
struct Entry {
  std::string kind;
  Check check;
  bool always = true;
};
std::vector<Entry>& table() {
  static std::vector<Entry> t;
  return t;
}
}  // namespace

void addCheck(std::string kind, Check check, bool always) {
  auto& t = table();
  // A kind registered again keeps its first place in the order.
  auto it = std::find_if(t.begin(), t.end(), [&](const Entry& e) { return e.kind == kind; });
  if (it != t.end()) {
    it->check = std::move(check);
    it->always = always;
    return;
  }
  t.push_back({std::move(kind), std::move(check), always});
}

int runChecks(const Report& report, bool all) {
  int errors = 0;
  Report counted = [&](const std::string& message) {
    ++errors;
    report(message);
  };
  // A check must not call addCheck: growing the vector would invalidate this loop.
  for (const Entry& e : table())
    if (all || e.always) e.check(counted);
  return errors;
}

std::vector<std::string> checkKinds() {
  std::vector<std::string> kinds;
  for (const Entry& e : table()) kinds.push_back(e.kind);
  return kinds;
}

void reportErrors(const Report& report, const std::function<void()>& f) {
  try {
    // The first throw ends `f`, so wrap each file separately to hear about several bad ones.
    f();
  } catch (const ContentError& e) {
    report(e.what());
  }
}

std::vector<std::filesystem::path> filesIn(std::string_view dir, std::string_view extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // `extension` includes its dot, as in ".json".
  for (auto& e : std::filesystem::directory_iterator(root() + "/" + std::string(dir), ec))
    if (e.path().extension() == extension) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine::content
