// Saved replays: where they live, how they are named, writing the run so far.
#include "engine/app/Replays.h"

#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace engine::app::replays {

namespace fs = std::filesystem;

// Stores the recorded input of a run as a file and finds such files again later. save() asks the
// world's recorder for its text, then builds the name from the local time and the cleaned scene
// name; list() reads the same folder back. Both go through folder(), whose empty answer means
// there is nowhere to keep replays, so they check it before touching the disk.
std::string folder() {
  std::string store = SaveStore::shared().path();
  if (store == ":memory:") return "";  // a run that keeps nothing keeps no replay either
  if (store.empty()) store = SaveStore::defaultPath();
  fs::path dir = fs::path(store).parent_path();
  return (dir / "replays").string();
}

// Works byte by byte, so a character of two bytes in UTF-8 becomes two underscores; "a b/c" gives
// "a_b_c".
std::string safeName(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (out.size() >= 64) break;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    out += ok ? c : '_';
  }
  return out.empty() ? std::string("run") : out;
}

std::string save(World& world, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return std::string();
  };
  Input* input = world.findSystem<Input>();
  InputRecorder* rec = input ? input->recorder() : nullptr;
  if (!rec) return fail("this run records no input");
  std::string text = rec->before(world.clock().frameCount());
  std::error_code ec;
  fs::path dir = folder();
  if (dir.empty()) return fail("the save store is kept in memory: replays are kept nowhere");
  fs::create_directories(dir, ec);
  // A folder that already exists leaves ec clear, so only a real failure ends here.
  if (ec) return fail(fmt::format("cannot make the folder {}: {}", dir.string(), ec.message()));
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string scene = world.system<Scenes>().activeName();
  std::string base =
      fmt::format("{}_{}", stamp, safeName(scene.empty() ? rec->header().scene : scene));
  // The first try has the bare name, the next ends in "-2", the last in "-999", which keeps two
  // saves within one second apart.
  for (int n = 1; n < 1000; ++n) {
    fs::path p = dir / (n == 1 ? base + ".replay" : fmt::format("{}-{}.replay", base, n));
    if (fs::exists(p, ec)) continue;
    std::ofstream out(p, std::ios::binary);
    if (!out) return fail(fmt::format("cannot write {}", p.string()));
    out << text;
    out.close();
    // Closing flushes what is still buffered, so a failed write may show only now.
    if (!out) return fail(fmt::format("cannot write {}", p.string()));
    return p.string();
  }
  return fail(fmt::format("too many replays named {} in {}", base, dir.string()));
}

std::vector<std::string> list() {
  std::vector<std::string> out;
  std::error_code ec;
  const std::string dir = folder();
  if (dir.empty()) return out;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".replay")
      out.push_back(e.path().string());
  // the names begin with the date: newest first is the names' reverse order
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    // Compares names without their folder; the zero-padded stamp makes text order follow time, as
    // "09-59-00" sorts below "10-00-00".
    return fs::path(a).filename() > fs::path(b).filename();
  });
  return out;
}

}  // namespace engine::app::replays
