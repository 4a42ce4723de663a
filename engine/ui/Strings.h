/// Strings: the game's texts in the player's language. Every text is written in English where
/// it is made (a scene's Text, a drop-down's options, words a program composes) and looked up
/// by those English words in the active language's table when it is shown; a text with no
/// entry shows in English, and one with letters in it is logged once as missing.
///
/// Tables live in the content folder's `strings/`, one file a language named by its code:
///
///   content/strings/fr.json
///   {"language": "Français",
///    "strings": {"START": "JOUER", "Score: {}": "Score : {}", "{} / {} claimed": "{} / {}
///    obtenus"}}
///
/// "{}" in an entry stands for a figure: a run of digits with the separators between them
/// ("1,250", "01:30", "2.5"), given back in the same order, so texts composed with numbers
/// need one entry each. `en.json` names English, the source every other table falls back to;
/// its entries (if any) change the English wording itself. Adding a translation is one line.
///
///   std::string shown;
///   Strings::shared().translate("SETTINGS", shown);   // "PARAMÈTRES" while French is on
///   label->setShownText(tr("Welcome back, {}", {name}));  // a name is no figure
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine::ui {

struct Language {
  std::string code;  // the table's file name: "en", "fr"
  std::string name;  // as the language calls itself: "Français"
};

class Strings {
 public:
  static Strings& shared();

  /// The languages offered, English first, then by code. Reads the tables of the content
  /// folder on first use (and again when the folder changes); a table with a problem is left
  /// out whole and its problem logged as an error naming the file and the place.
  const std::vector<Language>& languages();
  /// The active language's code ("en" until another is set).
  const std::string& language();
  /// Switches every text to a language given by its code or its own name; false (and
  /// nothing changes) for one no table offers.
  bool setLanguage(std::string_view codeOrName);
  /// Changes whenever the active language or the tables change: texts keep what they showed
  /// until it does.
  uint32_t generation();

  /// `source` in the active language into `out`; false when there is no entry, and `out`
  /// is then `source` itself. Allocates nothing once its scratch and `out` have grown.
  bool translate(std::string_view source, std::string& out);

  /// Where the player's kept language comes from (the game keeps it in its save store); read
  /// by applyKept(), which every new world's UI calls, so a new run shows the kept language.
  void setKeptLanguage(std::function<std::string()> kept) { kept_ = std::move(kept); }
  void applyKept();

  /// Reads the tables again from the content folder (after an edit, or for tests).
  void reload();
  /// Every problem of the tables in `folder`, one line each: "<file>: <place>: <what>".
  static std::vector<std::string> check(const std::string& folder);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Table = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
  struct Loaded {
    Language language;
    Table strings;
  };
  void ensureLoaded();
  static bool nameIsNew(const std::string& name, const std::string& file,
                        const std::vector<Loaded>& earlier, const std::vector<std::string>& files,
                        std::vector<std::string>& problems);
  bool lookup(const Table& table, std::string_view source, std::string& out);
  void noteMissing(std::string_view source);

  std::string root_;
  bool loaded_ = false;
  std::vector<Loaded> tables_;  // English first
  std::vector<Language> languages_;
  size_t active_ = 0;
  std::string activeCode_ = "en";
  uint32_t generation_ = 1;
  std::function<std::string()> kept_;
  // scratch for texts with figures: the key with "{}" for each, and where each figure stood
  std::string key_, missingKey_;
  std::vector<std::pair<size_t, size_t>> figures_;
  std::unordered_set<std::string, Hash, std::equal_to<>> missing_;
};

/// `english` in the active language (a program's fixed words; figures as in the tables).
std::string tr(std::string_view english);
/// The same with each "{}" of the translation filled, in order, by `parts` (names, words
/// translated on their own): tr("Welcome back, {}", {name}). Braces of any other kind stay.
std::string tr(std::string_view english, std::initializer_list<std::string_view> parts);

}  // namespace engine::ui
