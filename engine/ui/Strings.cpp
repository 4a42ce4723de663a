// The string tables: read from content/strings, checked, and looked up by English words.
#include "engine/ui/Strings.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine::ui {

namespace {

constexpr std::string_view kEnglish = "en";
// past this many distinct missing texts, one more line says so and the rest go unlogged
constexpr size_t kMissingLogged = 256;

// Compared by range rather than with std::isdigit, so the result depends on no locale and a
// negative char, as in UTF-8 text, is simply not a digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == ',' || c == '.' || c == ':'; }
bool hasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

/// The figures of `s` (runs of digits with separators between digits), as offset and length.
void findFigures(std::string_view s, std::vector<std::pair<size_t, size_t>>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    if (!isDigit(s[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    // A separator joins the run only between two digits: "1,250" and "01:30" are one figure each,
    // while in "3, 4." the comma and the full stop stay in the text and 3 and 4 are separate
    // figures.
    while (i < s.size() && (isDigit(s[i]) || (isSeparator(s[i]) && i + 1 < s.size() &&
                                              isDigit(s[i + 1]) && i > start && isDigit(s[i - 1]))))
      ++i;
    out.emplace_back(start, i - start);
  }
}

/// Appends `s` with each of its figures (found by findFigures) as "{}": the table's key.
void appendPattern(std::string_view s, const std::vector<std::pair<size_t, size_t>>& figures,
                   std::string& out) {
  // The figures must come from this same text, in rising order. "Score: 1,250" has one at offset
  // 7, length 5, and gives "Score: {}". The result is appended, so a caller clears `out` first or
  // puts a prefix there.
  size_t at = 0;
  for (auto [start, length] : figures) {
    out.append(s.substr(at, start - at));
    out.append("{}");
    at = start + length;
  }
  out.append(s.substr(at));
}

size_t countPlaces(std::string_view s) {
  size_t n = 0;
  // Stepping by 2 moves past the pair just found, so "{}/{}" counts 2.
  for (size_t at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
  return n;
}

bool isLanguageCode(std::string_view s) {
  if (s.size() < 2 || s.size() > 3) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// What one file yields before it is accepted; the entries move into a hashed table once the file
// and its language name have passed.
struct Read {
  Language language;
  std::vector<std::pair<std::string, std::string>> strings;
};

/// One table file, or its problems (then nothing of it is used).
bool readTable(const std::filesystem::path& path, Read& out, std::vector<std::string>& problems) {
  const std::string file = path.string();
  // The list may already hold other files' problems, so success means that it did not grow during
  // this call. After a false return `out` can be partly filled and must be dropped.
  const size_t before = problems.size();
  auto problem = [&](const std::string& place, const std::string& what) {
    problems.push_back(file + ": " + place + ": " + what);
  };
  const std::string code = path.stem().string();
  if (!isLanguageCode(code)) {
    problems.push_back(file +
                       ": the file's name is no language code (two or three letters a-z, "
                       "as in fr.json)");
    return false;
  }
  Json doc;
  try {
    doc = readJsonFile(file);
  } catch (const ContentError& e) {
    problems.push_back(e.what());
    return false;
  }
  if (!doc.is_object()) {
    problem("/", "expected an object {\"language\": ..., \"strings\": {...}}");
    return false;
  }
  // From here on a problem no longer ends the reading, so one pass reports as many faults of the
  // file as it can.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "language" && it.key() != "strings")
      problem("/" + escapePointer(it.key()),
              "unknown key (a table has \"language\" and \"strings\")");
  out.language.code = code;
  auto name = doc.find("language");
  if (name == doc.end() || !name->is_string() || name->get<std::string>().empty())
    problem("/language", "expected the language's own name, as \"Français\"");
  else
    out.language.name = name->get<std::string>();
  auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object()) {
    problem("/strings", "expected an object of English text to translation");
  } else {
    for (auto it = strings->begin(); it != strings->end(); ++it) {
      const std::string place = "/strings/" + escapePointer(it.key());
      if (it.key().empty()) {
        problem(place, "an entry for no text");
        continue;
      }
      if (!it->is_string()) {
        problem(place, "expected the translation as a string, got " + it->dump());
        continue;
      }
      const std::string value = it->get<std::string>();
      if (value.empty()) {
        problem(place, "an empty translation (leave the entry out to show the English)");
        continue;
      }
      // lookup() fills the places of the translation in order from the figures of the source, so
      // the counts must agree: with one place too few a figure would vanish, with one too many a
      // bare "{}" would show.
      const size_t want = countPlaces(it.key()), got = countPlaces(value);
      if (want != got) {
        problem(place, "the text has " + std::to_string(want) + " figure" + (want == 1 ? "" : "s") +
                           " ({}) and the translation " + std::to_string(got));
        continue;
      }
      out.strings.emplace_back(it.key(), value);
    }
  }
  return problems.size() == before;
}

std::vector<std::filesystem::path> tableFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes the order of the languages offered and decides
  // which of two tables with the same name is kept: the earlier path.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

/// Two tables that call themselves alike could not be told apart in a list of languages.
bool Strings::nameIsNew(const std::string& name, const std::string& file,
                        const std::vector<Loaded>& earlier, const std::vector<std::string>& files,
                        std::vector<std::string>& problems) {
  // `earlier` and `files` run in parallel: files[i] is the path earlier[i] was read from, so
  // callers must add to both or to neither.
  for (size_t i = 0; i < earlier.size(); ++i)
    if (earlier[i].language.name == name) {
      problems.push_back(file + ": /language: \"" + name + "\" is already the name of " + files[i]);
      return false;
    }
  return true;
}

Strings& Strings::shared() {
  static Strings s;
  return s;
}

// Applies the same tests as ensureLoaded() but works on locals, leaving the shared tables and the
// active language alone. A folder without table files is no problem in itself.
std::vector<std::string> Strings::check(const std::string& folder) {
  std::vector<std::string> problems;
  bool english = false;
  std::vector<Loaded> tables;
  std::vector<std::string> names;
  const auto files = tableFiles(folder);
  for (const auto& p : files) {
    Read r;
    if (!readTable(p, r, problems)) continue;
    if (!nameIsNew(r.language.name, p.string(), tables, names, problems)) continue;
    if (r.language.code == kEnglish) english = true;
    names.push_back(p.string());
    // The name test needs just the language, so the entries are not kept.
    tables.push_back({r.language, {}});
  }
  if (!files.empty() && !english)
    problems.push_back(folder + ": no en.json: English is the language every table falls back to");
  return problems;
}

// The active code outlives the reload, so the language stays the same if its table is still
// accepted.
void Strings::reload() {
  loaded_ = false;
  ensureLoaded();
}

// Called first by the public lookups, so after it tables_ has at least the English entry and
// active_ is a valid index. It does work on first use, after reload(), or when the content root
// has changed.
void Strings::ensureLoaded() {
  if (loaded_ && root_ == content::root()) return;
  loaded_ = true;
  root_ = content::root();
  tables_.clear();
  languages_.clear();
  // Emptied with the tables, so texts still missing after a reload are logged again.
  missing_.clear();
  std::vector<std::string> problems;
  std::vector<std::string> files;
  for (const auto& p : tableFiles(root_ + "/strings")) {
    Read r;
    if (!readTable(p, r, problems)) continue;
    if (!nameIsNew(r.language.name, p.string(), tables_, files, problems)) continue;
    files.push_back(p.string());
    Loaded l;
    l.language = r.language;
    for (auto& [k, v] : r.strings) l.strings.emplace(std::move(k), std::move(v));
    tables_.push_back(std::move(l));
  }
  for (const std::string& p : problems) log::error("{}", p);
  // English first: it is the fallback, whether or not the folder has a table for it
  auto en = std::find_if(tables_.begin(), tables_.end(),
                         [](const Loaded& l) { return l.language.code == kEnglish; });
  if (en == tables_.end()) {
    tables_.insert(tables_.begin(), Loaded{{std::string(kEnglish), "English"}, {}});
  } else {
    // Moves English to the front and keeps the others in order: de, en, fr becomes en, de, fr.
    std::rotate(tables_.begin(), en, en + 1);
  }
  for (const Loaded& l : tables_) languages_.push_back(l.language);
  // Indices may have shifted, so the active table is found again by its code. If that is gone,
  // index 0 stays, and the code is then set to English to match.
  active_ = 0;
  for (size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i].language.code == activeCode_) active_ = i;
  activeCode_ = tables_[active_].language.code;
  ++generation_;
}

const std::vector<Language>& Strings::languages() {
  ensureLoaded();
  return languages_;
}

const std::string& Strings::language() {
  ensureLoaded();
  return activeCode_;
}

// Loading comes first, so the number belongs to the current tables. It starts at 1 and the first
// load raises it, so the 0 a Text begins with never matches and its first lookup takes place.
uint32_t Strings::generation() {
  ensureLoaded();
  return generation_;
}

bool Strings::setLanguage(std::string_view codeOrName) {
  ensureLoaded();
  for (size_t i = 0; i < tables_.size(); ++i) {
    const Language& l = tables_[i].language;
    if (l.code != codeOrName && l.name != codeOrName) continue;
    // Choosing the language already active succeeds without a new generation, which spares every
    // text a fresh lookup.
    if (i != active_) {
      active_ = i;
      activeCode_ = l.code;
      ++generation_;
    }
    return true;
  }
  return false;
}

void Strings::applyKept() {
  if (!kept_) return;
  const std::string kept = kept_();
  // An empty or unknown kept value goes back to English instead of leaving the previous language
  // on; this cannot fail, as English is always in the tables.
  if (kept.empty() || !setLanguage(kept)) setLanguage(kEnglish);
}

bool Strings::lookup(const Table& table, std::string_view source, std::string& out) {
  if (table.empty()) return false;
  // The exact text goes first, so an entry for "Level 1" wins over one for "Level {}".
  if (auto it = table.find(source); it != table.end()) {
    out.assign(it->second);
    return true;
  }
  findFigures(source, figures_);
  if (figures_.empty()) return false;
  key_.clear();
  appendPattern(source, figures_, key_);
  auto it = table.find(std::string_view(key_));
  if (it == table.end()) return false;
  // the figures go back in their order
  const std::string& value = it->second;
  // `source` is still read below, so it must not be a view into `out`. With "Score: 1,250" and the
  // value "Score : {}", the loop copies "Score : " and then "1,250".
  out.clear();
  size_t from = 0, figure = 0;
  for (size_t place = value.find("{}"); place != std::string::npos && figure < figures_.size();
       place = value.find("{}", from)) {
    out.append(value, from, place - from);
    out.append(source.substr(figures_[figure].first, figures_[figure].second));
    ++figure;
    from = place + 2;
  }
  out.append(value, from, std::string::npos);
  return true;
}

void Strings::noteMissing(std::string_view source) {
  // The set holds up to 256 keys plus one marker; a size of 257 means the closing line has been
  // logged.
  if (!hasLetter(source) || missing_.size() > kMissingLogged) return;
  for (const Language& l : languages_)
    if (l.name == source) return;  // a language's own name reads the same in every language
  // texts that differ only in their figures are one missing entry
  findFigures(source, figures_);
  std::string& key = missingKey_;
  // The code prefix, as in "fr:Score: {}", makes a text count separately for each language.
  key.assign(activeCode_).append(":");
  appendPattern(source, figures_, key);
  if (missing_.find(std::string_view(key)) != missing_.end()) return;
  if (missing_.size() == kMissingLogged) {
    // The empty string marks the limit as reached; it cannot clash with a key, since those contain
    // a colon.
    missing_.insert(std::string());
    log::warning("strings: more than {} texts have no {} entry; no more are logged", kMissingLogged,
                 tables_[active_].language.name);
    return;
  }
  log::warning("strings: no {} entry for \"{}\" in {}/strings/{}.json; it shows in English",
               tables_[active_].language.name, std::string_view(key).substr(activeCode_.size() + 1),
               root_, activeCode_);
  missing_.insert(key);
}

bool Strings::translate(std::string_view source, std::string& out) {
  ensureLoaded();
  if (lookup(tables_[active_].strings, source, out)) return true;
  if (active_ != 0) {
    // Noted even if the English table has the text, since the active language still lacks it. This
    // overwrites figures_, which the next lookup fills anew.
    noteMissing(source);
    if (lookup(tables_[0].strings, source, out)) return true;
  }
  out.assign(source);
  return false;
}

std::string tr(std::string_view english) {
  std::string out;
  Strings::shared().translate(english, out);
  return out;
}

std::string tr(std::string_view english, std::initializer_list<std::string_view> parts) {
  const std::string pattern = tr(english);
  std::string out;
  size_t from = 0;
  auto part = parts.begin();
  // Places beyond the parts given stay as "{}", and surplus parts are ignored. The search runs
  // over the pattern, not the result, so a name that itself contains "{}" is left as it is.
  for (size_t place = pattern.find("{}"); place != std::string::npos && part != parts.end();
       place = pattern.find("{}", from)) {
    out.append(pattern, from, place - from);
    out.append(*part++);
    from = place + 2;
  }
  out.append(pattern, from, std::string::npos);
  return out;
}

}  // namespace engine::ui
