// The string tables: texts shown in the active language, figures carried through, English where
// an entry is missing (logged once), and tables with a problem refused naming file and place.
#include "UIFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/ui/Strings.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

using namespace uitest;
namespace fs = std::filesystem;

/// A content folder of its own with the string tables a test writes; the shared tables go
/// back to English and the old folder afterwards.
struct Tables : UITest {
  // The test framework builds a new fixture for each test, so each one starts from the same two
  // tables. The root has to point at the new folder and the files have to exist before reload()
  // reads them.
  Tables() {
    // The process id keeps test programs running side by side apart, and the serial number
    // separates the tests within one process.
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("strings_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir / "strings");
    old = content::root();
    content::setRoot(dir.string());
    // English needs no entries, since the source texts are English already, but the file itself
    // must exist: a folder without en.json is reported as a problem.
    write("en", R"({"language": "English", "strings": {}})");
    write("fr", R"({"language": "Français", "strings": {
        "SETTINGS": "PARAMÈTRES", "Score: {}": "Score : {}",
        "LEVEL {}  →  {}": "NIVEAU {}  →  {}", "{} / {} claimed": "{} / {} obtenus",
        "Welcome back, {}": "Bon retour, {}", "GO": "PARTEZ"}})");
    strings().reload();
  }
  ~Tables() override {
    // The string tables are shared by the whole process, so the language and root are put back and
    // the tables read again before the folder goes. Otherwise later tests would see this one's
    // texts.
    strings().setLanguage("en");
    content::setRoot(old);
    strings().reload();
    fs::remove_all(dir);
  }
  static Strings& strings() { return Strings::shared(); }
  void write(const std::string& code, const std::string& json) {
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before anyone reads it.
    std::ofstream(dir / "strings" / (code + ".json")) << json;
  }
  std::string shown(std::string_view source) {
    std::string out;
    strings().translate(source, out);
    return out;
  }

  fs::path dir;
  std::string old;
};

TEST_F(Tables, TextsShowInTheActiveLanguageWithTheirFiguresCarriedThrough) {
  // Stops the test here if a table is missing, as the next lines index both entries.
  ASSERT_EQ(strings().languages().size(), 2u);
  EXPECT_EQ(strings().languages()[0].name, "English");
  EXPECT_EQ(strings().languages()[1].name, "Français");
  EXPECT_EQ(shown("SETTINGS"), "SETTINGS") << "English is the source";
  ASSERT_TRUE(strings().setLanguage("Français")) << "a language by its own name";
  EXPECT_EQ(strings().language(), "fr");
  struct Case {
    const char *source, *shown;
  };
  // Figures are taken out to find the entry and put back in order: "5 / 8 claimed" looks up "{} /
  // {} claimed" and fills in 5 and 8. "12,500" counts as one figure, comma included. "Score:12"
  // lacks the space of the "Score: {}" entry, so it finds none and stays English.
  for (Case c : {Case{"SETTINGS", "PARAMÈTRES"}, Case{"Score: 12,500", "Score : 12,500"},
                 Case{"Score: 0", "Score : 0"}, Case{"LEVEL 3  →  4", "NIVEAU 3  →  4"},
                 Case{"5 / 8 claimed", "5 / 8 obtenus"}, Case{"01:30", "01:30"}, Case{"", ""},
                 Case{"Score:12", "Score:12"}})
    EXPECT_EQ(shown(c.source), c.shown) << c.source;
  EXPECT_EQ(tr("Welcome back, {}", {"Ace"}), "Bon retour, Ace");
  EXPECT_EQ(tr("Hello {} and {}", {"a"}), "Hello a and {}") << "an unfilled place stays";
  EXPECT_FALSE(strings().setLanguage("Klingon"));
  EXPECT_EQ(strings().language(), "fr") << "an unknown language changes nothing";
}

TEST_F(Tables, AMissingTextShowsInEnglishAndIsLoggedOnceForAllItsFigures) {
  strings().setLanguage("fr");
  // The capture has to be open before the first lookup, because the warning comes only once.
  log::Capture log;
  // All four texts reduce to the same key, "Lives: {}", so a countdown does not fill the log with
  // a line per number.
  for (const char* s : {"Lives: 3", "Lives: 2", "Lives: 1", "Lives: 1"}) EXPECT_EQ(shown(s), s);
  EXPECT_EQ(log.count("no Français entry for \"Lives: {}\""), 1);
  // no words, no entry needed: figures, symbols and the languages' own names pass quietly
  for (const char* s : {"12,500", "\u25C0", "+500", "English", "Fran\u00E7ais"}) shown(s);
  // Counts warnings of any wording, so one raised by the quiet texts above would show up here.
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(Tables, ATextSwitchesAtOnceAndATranslationFitsWhereTheEnglishDid) {
  SceneObject& o = box("Label", {0, 0}, {200, 40}, nullptr, false);
  Text& t = o.addComponent<Text>();
  t.text = "GO";
  t.fontSize = 30;
  t.wrap = false;
  EXPECT_EQ(t.shownText(), "GO");
  strings().setLanguage("fr");
  EXPECT_EQ(t.shownText(), "PARTEZ") << "the same text, the new language, no setText";
  t.setText("Score: 40");
  EXPECT_EQ(t.shownText(), "Score : 40");
  t.translate = false;
  EXPECT_EQ(t.shownText(), "Score: 40");
  t.translate = true;
  t.setShownText("Bon retour, Ace");
  EXPECT_EQ(t.shownText(), "Bon retour, Ace") << "a composed text is shown as it stands";

  // a label that fits "SETTINGS" on one line at 30 draws "PARAMÈTRES" inside its box too
  t.setText("SETTINGS");
  // A reference to the node's own size, so the assignment below resizes the label.
  auto& r = o.getComponent<RectNode>()->sizeDelta;
  r = {t.getFont().measure("SETTINGS", 30) + 4, 40};
  // Guards the test itself: if the French word were no wider than the box, the check on the drawn
  // width would prove nothing.
  ASSERT_GT(t.getFont().measure("PARAMÈTRES", 30), r.x);
  const DrawList& list = ui.build();
  // The label is the only thing drawn on this canvas, so the extent of all vertices is the extent
  // of its text.
  float left = 1e9f, right = -1e9f;
  for (const UIVertex& v : list.vertices()) {
    left = std::min(left, v.position.x);
    right = std::max(right, v.position.x);
  }
  EXPECT_LE(right - left, r.x + 1) << "drawn no wider than its box";
}

TEST_F(Tables, TablesWithAProblemAreRefusedNamingTheFileAndThePlace) {
  struct Case {
    const char *file, *json, *says;
  };
  // The place in a message is a JSON pointer, in which a slash inside a key is written ~1, so
  // "a/b" appears as a~1b. For the table cut off in mid-object only the file name is checked.
  for (Case c : {
           Case{"de", R"({"language": "Deutsch", "strings": {"Score: {}": "Punkte"}})",
                "de.json: /strings/Score: {}: the text has 1 figure ({}) and the translation 0"},
           Case{"de", R"({"language": "Deutsch", "strings": {"a/b": 3}})",
                "de.json: /strings/a~1b: expected the translation as a string, got 3"},
           Case{"de", R"({"strings": {}})", "de.json: /language: expected the language's own name"},
           Case{"de", R"({"language": "Deutsch", "strings": {}, "extra": 1})",
                "de.json: /extra: unknown key"},
           Case{"de", R"({"language": "Deutsch", "strings": {"GO": ""}})",
                "de.json: /strings/GO: an empty translation"},
           Case{"de", R"({"language": "Deutsch", "strings": {)", "de.json"},
           Case{"zz", R"({"language": "Français", "strings": {}})",
                "zz.json: /language: \"Français\" is already the name of"},
           Case{"german", R"({"language": "Deutsch", "strings": {}})",
                "german.json: the file's name is no language code"},
       }) {
    write(c.file, c.json);
    auto problems = Strings::check((dir / "strings").string());
    ASSERT_EQ(problems.size(), 1u) << c.json;
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    // Opened after check(), so the count covers the errors of reload() alone.
    log::Capture log;
    strings().reload();
    EXPECT_EQ(log.count(LogLevel::Error), 1) << c.json;
    EXPECT_EQ(strings().languages().size(), 2u) << "the bad table is left out whole";
    // The next row must find only the two good tables, or its problem count would include this
    // one.
    fs::remove(dir / "strings" / (std::string(c.file) + ".json"));
  }
  fs::remove(dir / "strings" / "en.json");
  auto problems = Strings::check((dir / "strings").string());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no en.json"), std::string::npos);
}

TEST_F(Tables, ANewWorldsUIShowsTheKeptLanguage) {
  std::string kept = "fr";
  // The function captures kept by reference, so the second world sees the value assigned between
  // the two blocks.
  strings().setKeptLanguage([&] { return kept; });
  {
    World w;
    w.system<UISystem>();
    EXPECT_EQ(strings().language(), "fr");
  }
  kept = "";  // none kept: English
  {
    World w;
    w.system<UISystem>();
    EXPECT_EQ(strings().language(), "en");
  }
  // The shared tables outlive this test, and the function refers to a local variable, so it has to
  // be taken out before that variable is gone.
  strings().setKeptLanguage(nullptr);
}

}  // namespace
