// The stage table read from content/stages.json and checked with errors that name their place.
#include "game/play/StageTable.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "game/play/StageRecords.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace shmup::stages {

namespace {

// Reads the stage table from JSON, checks it and keeps it in memory together with the player's
// chosen stage. parse() throws a ContentError at the first fault; reload() logs that error and
// leaves the table empty, while check() lets it reach the caller and also looks up each music
// clip. Lookups go through all(), which loads the table on first use and again when the content
// root has changed. The selection is kept as an id, apart from the table, so it outlasts a reload.
struct Table {
  bool read = false;
  std::string root;  // the content folder it was read from
  std::vector<StageInfo> stages;
};

Table& table() {
  static Table t;
  return t;
}

int32_t selected_ = 0;

[[noreturn]] void fail(const std::string& file, const std::string& pointer, std::string_view what) {
  throw engine::ContentError(fmt::format("{}: {}: {}", file, pointer, what));
}

// Quotes the offending JSON in at most 40 characters: 37 of its own and three dots.
std::string got(const engine::Json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// An optional key may be left out, which gives an empty string, but one that is present must still
// hold a non-empty string.
std::string text(const engine::Json& rec, const char* key, const std::string& file,
                 const std::string& at, bool required) {
  auto it = rec.find(key);
  if (it == rec.end()) {
    if (required) fail(file, at, fmt::format("missing \"{}\" (a string)", key));
    return {};
  }
  if (!it->is_string() || it->get<std::string>().empty())
    fail(file, at + "/" + key, fmt::format("expected a non-empty string, got {}", got(*it)));
  return it->get<std::string>();
}

}  // namespace

std::string StageInfo::heading() const {
  return title.empty() ? fmt::format("STAGE {}", id) : fmt::format("STAGE {} – {}", id, title);
}

std::vector<StageInfo> parse(const engine::Json& doc, const std::string& file) {
  if (!doc.is_object()) fail(file, "/", "expected an object {\"stages\": [...]}, got " + got(doc));
  auto list = doc.find("stages");
  if (list == doc.end()) fail(file, "/", "missing \"stages\" (a list of stages)");
  if (!list->is_array() || list->empty())
    fail(file, "/stages", "expected a list of at least one stage, got " + got(*list));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "stages") fail(file, "/" + it.key(), "unknown key (a table holds \"stages\")");

  std::vector<StageInfo> out;
  for (size_t i = 0; i < list->size(); ++i) {
    const engine::Json& rec = (*list)[i];
    const std::string at = fmt::format("/stages/{}", i);
    if (!rec.is_object()) fail(file, at, "expected a stage {\"id\": ..., ...}, got " + got(rec));
    // Unknown keys are errors, so a misspelt optional key such as "partime" is reported instead of
    // silently leaving its default.
    for (auto it = rec.begin(); it != rec.end(); ++it) {
      static const char* known[] = {"id", "title", "scene", "music", "unlock", "parTime"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok)
        fail(file, at + "/" + it.key(),
             "unknown key (a stage has id, title, scene, music, unlock, parTime)");
    }
    StageInfo s;
    auto id = rec.find("id");
    if (id == rec.end()) fail(file, at, "missing \"id\"");
    // The id must match the place in the list: index 0 needs id 1, index 1 needs id 2. Gaps,
    // duplicates and reordering all fail here, and id - 1 can serve as the list index in later
    // error messages.
    if (!id->is_number_integer() || id->get<int64_t>() != static_cast<int64_t>(i) + 1)
      fail(file, at + "/id",
           fmt::format("expected {} (ids run 1, 2, 3, ... in order), got {}", i + 1, got(*id)));
    s.id = static_cast<int32_t>(i) + 1;
    s.title = text(rec, "title", file, at, true);
    s.scene = text(rec, "scene", file, at, true);
    if (!engine::isContentName(s.scene))
      fail(file, at + "/scene", fmt::format("\"{}\" is no scene name", s.scene));
    // With an error code the file test does not throw, so a path that cannot be examined is
    // reported as a missing scene like any other.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(engine::content::scenePath(s.scene), ec))
      fail(file, at + "/scene",
           fmt::format("no scene \"{}\" (no file {})", s.scene,
                       engine::content::scenePath(s.scene)));
    s.music = text(rec, "music", file, at, false);
    // A null unlock counts as none. Otherwise the id must lie between 1 and this stage's id - 1,
    // so no stage can wait for itself or a later one, and stage 1 can have no unlock at all.
    if (auto u = rec.find("unlock"); u != rec.end() && !u->is_null()) {
      if (!u->is_object() || u->size() != 1 || !u->contains("cleared"))
        fail(file, at + "/unlock",
             "expected {\"cleared\": ID} (the stage to clear first), got " + got(*u));
      const engine::Json& c = (*u)["cleared"];
      if (!c.is_number_integer() || c.get<int64_t>() < 1 || c.get<int64_t>() > s.id - 1)
        fail(
            file, at + "/unlock/cleared",
            fmt::format("expected the id of an earlier stage (1 to {}), got {}", s.id - 1, got(c)));
      s.unlockCleared = c.get<int32_t>();
    }
    // Unlike unlock, a null here is an error. Leaving the key out keeps 0, which records::rate
    // treats as no par time.
    if (auto p = rec.find("parTime"); p != rec.end()) {
      if (!p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() <= 0)
        fail(file, at + "/parTime", "expected seconds above 0, got " + got(*p));
      s.parTime = p->get<float>();
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string path() { return engine::content::root() + "/stages.json"; }

void check() {
  const std::vector<StageInfo> list = parse(engine::readJsonFile(path()), path());
  for (const StageInfo& s : list)
    if (!s.music.empty() && !engine::AudioClip::findAsset(s.music))
      fail(path(), fmt::format("/stages/{}/music", s.id - 1),
           fmt::format("no music clip \"{}\"", s.music));
}

void reload() {
  Table& t = table();
  // Marked as read before the file is opened, so a missing or faulty table is not read and logged
  // again on every all() call. The old stages are cleared first and parse() returns a whole list
  // or throws, so a failure never leaves a stale or partial table.
  t.read = true;
  t.root = engine::content::root();
  t.stages.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path(), ec)) {
    // a content folder of its own (a test's, a tool's) may hold no stages; --validate still
    // asks the game's for its table
    engine::log::info("no stage table at {}: no stages to select", path());
    return;
  }
  try {
    t.stages = parse(engine::readJsonFile(path()), path());
  } catch (const engine::ContentError& e) {
    engine::log::error("{}", e.what());
  }
}

const std::vector<StageInfo>& all() {
  if (!table().read || table().root != engine::content::root()) reload();
  return table().stages;
}

// The pointer leads into the table's own vector, so a reload makes it invalid; keep the id rather
// than the pointer.
const StageInfo* find(int32_t id) {
  for (const StageInfo& s : all())
    if (s.id == id) return &s;
  return nullptr;
}

bool unlocked(const StageInfo& s) {
  return s.unlockCleared == 0 || records::cleared(s.unlockCleared);
}

std::string unlockHint(const StageInfo& s) {
  return fmt::format("Clear stage {} to unlock", s.unlockCleared);
}

// An id the table lacks clears the selection instead of keeping the previous one.
void select(int32_t id) { selected_ = find(id) ? id : 0; }
int32_t selected() { return selected_; }

int32_t playing(std::string_view scene) {
  // Stages may share a scene, so the chosen one is tried first. If stages 1 and 2 both use
  // "04_StageStart", choosing 2 returns 2, while no choice returns 1, the first match. A selected
  // id of 0 finds nothing, since ids start at 1.
  if (const StageInfo* s = find(selected_); s && s->scene == scene) return s->id;
  for (const StageInfo& s : all())
    if (s.scene == scene) return s.id;
  return 0;
}

}  // namespace shmup::stages
