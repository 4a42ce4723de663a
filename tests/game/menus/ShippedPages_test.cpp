// The shipped login, level-up, achievements, message, settings and pause pages as a player
// uses them: what each keeps in the save store, what it refuses and says, and where it leads;
// and the click that every pop-up's buttons play.
#include "../StageFixture.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/AchievementList.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MessageInbox.h"
#include "game/menus/PausePage.h"
#include "game/menus/SceneFlow.h"
#include "game/menus/StageController.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"
#include "game/play/StageRecords.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace shmup;

namespace {

using G = GlobalDefines;

struct Pages : ::testing::Test, stagetest::StageWorld {
  Pages() { menuflow::reset(); }
  ~Pages() override { menuflow::reset(); }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  engine::SaveStore& store() { return engine::SaveStore::shared(); }
  // Loads by scene name and runs two frames before anything is read. Opening the same scene again
  // builds the page anew, which is how the tests check that a value was kept and not just still on
  // screen.
  void open(const char* scene) {
    scenes().loadNow(scene);
    frames(2);
  }
  // Presses the button through its own click, so what is wired to it runs inside this call; most
  // tests read the result with no frame in between.
  void click(const std::string& path) { get<engine::ui::Button>(path).click(); }
  std::string text(const std::string& path) { return get<engine::ui::Text>(path).text; }
  // Runs frames until the named scene is active and stops as soon as it is, giving up after the
  // limit (240 frames, about 4 s). It reports the outcome instead of failing, and returns true at
  // once if the scene is already active.
  bool reach(const std::string& name, int limit = 240) {
    for (int i = 0; i < limit && scenes().activeName() != name; ++i) frames(1);
    return scenes().activeName() == name;
  }
  /// One-shots now sounding through every menu sound player (the scene's and the bar's).
  int clicksSounding() {
    int n = 0;
    world.forEachObject([&](engine::SceneObject& o) {
      // An object counts if it has both PlaySound and an AudioSource, so music or effects played
      // from other sources do not disturb the number.
      if (o.getComponent<PlaySound>())
        if (auto* src = o.getComponent<engine::AudioSource>()) n += src->oneShotsPlaying();
    });
    return n;
  }
};

// ---- login

const char* kForm = "Canvas/Form";

TEST_F(Pages, ALoginWithAnEntryMissingOrWrongIsRefusedNamingTheField) {
  struct Case {
    const char *name, *password, *says;
  };
  // Each row has exactly one bad entry, so the message can name one field. Spaces alone count as a
  // missing name, and "abc" is one character short of the four asked for.
  for (Case c : {Case{"", "secret1", "Pilot name"}, Case{"   ", "secret1", "Pilot name"},
                 Case{"Ace<script>", "secret1", "Pilot name"}, Case{"Ace", "", "Password"},
                 Case{"Ace", "abc", "Password: at least 4"}}) {
    // Opened again for each case, so that the message read is this attempt's and not one left by
    // the row before.
    open("02_Login");
    get<engine::ui::InputField>(std::string(kForm) + "/Name").setText(c.name);
    get<engine::ui::InputField>(std::string(kForm) + "/Password").setText(c.password);
    // With "remember me" on, an accepted login would write both keys, so finding neither shows
    // that the refusal came before anything was saved.
    get<engine::ui::Toggle>(std::string(kForm) + "/Remember").setIsOn(true);
    click(std::string(kForm) + "/SignIn");
    // rfind with position 0 can match at the very start alone, so this asks whether the message
    // begins with the expected words.
    EXPECT_EQ(text(std::string(kForm) + "/Message").rfind(c.says, 0), 0u)
        << "'" << c.name << "': " << text(std::string(kForm) + "/Message");
    EXPECT_FALSE(store().hasKey(G::KEY_PILOT_NAME)) << c.name;
    EXPECT_FALSE(store().hasKey(G::KEY_LOGIN_REMEMBER)) << c.name;
    // An accepted login changes scene after its welcome, not at once. Waiting 1.5 s catches a
    // change that was merely delayed.
    frames(90);
    EXPECT_EQ(scenes().activeName(), "02_Login") << "a refused pilot stays on the form";
  }
}

TEST_F(Pages, ASignInKeepsTheNameAndFlagButNeverThePassword) {
  // a store on disk, so that the file itself can be searched for the password
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("pages_login_" + std::to_string(::getpid()) + ".db"))
                               .string();
  // The process id in the name keeps test processes running side by side apart; a file left by an
  // earlier run with the same id is removed so that it cannot offer its own kept name.
  std::filesystem::remove(file);
  // Replaces the shared store, so the pages opened from here on write to this file.
  engine::SaveStore::openShared(file);
  const std::string password = "Hunter2-zebra";
  {
    engine::log::Capture log;
    open("02_Login");
    // The spaces around the name must be gone from the greeting, the log line and the stored value
    // alike.
    get<engine::ui::InputField>(std::string(kForm) + "/Name").setText("  Maverick ");
    get<engine::ui::InputField>(std::string(kForm) + "/Password").setText(password);
    get<engine::ui::Toggle>(std::string(kForm) + "/Remember").setIsOn(true);
    click(std::string(kForm) + "/SignIn");
    click(std::string(kForm) + "/SignIn");  // a second tap while the welcome shows
    EXPECT_EQ(text(std::string(kForm) + "/Message"), "Welcome aboard, Maverick!");
    EXPECT_EQ(get<engine::ui::InputField>(std::string(kForm) + "/Password").text(), "");
    EXPECT_TRUE(reach("03_Stage"));
    // One line for two taps: the second tap must not sign in again.
    EXPECT_EQ(log.count("pilot signed in: Maverick"), 1);
    for (const auto& r : log.records()) EXPECT_EQ(r.msg.find(password), std::string::npos) << r.msg;
  }
  EXPECT_EQ(store().getString(G::KEY_PILOT_NAME), "Maverick");
  EXPECT_TRUE(store().getBool(G::KEY_LOGIN_REMEMBER));
  {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Proves that the search below means something. An empty or wrong file would hold no password
    // either, but it would not hold the name.
    EXPECT_NE(bytes.find("Maverick"), std::string::npos) << "the file read is the store's";
    EXPECT_EQ(bytes.find(password), std::string::npos);
  }

  // the next visit offers the kept name; signing in without "remember me" forgets it
  open("02_Login");
  EXPECT_EQ(get<engine::ui::InputField>(std::string(kForm) + "/Name").text(), "Maverick");
  EXPECT_EQ(text("Canvas/Welcome"), "Welcome back, Maverick");
  EXPECT_TRUE(get<engine::ui::Toggle>(std::string(kForm) + "/Remember").isOn());
  get<engine::ui::Toggle>(std::string(kForm) + "/Remember").setIsOn(false);
  // Typed again, since the name is the part that is offered back.
  get<engine::ui::InputField>(std::string(kForm) + "/Password").setText(password);
  click(std::string(kForm) + "/SignIn");
  EXPECT_FALSE(store().hasKey(G::KEY_PILOT_NAME));
  // The fallback is true, so this passes only if false was really written. The name's key is
  // removed, whereas the flag is kept as off.
  EXPECT_FALSE(store().getBool(G::KEY_LOGIN_REMEMBER, true));
  // The shared store goes back to memory before the file is deleted, so later tests neither use
  // nor recreate it.
  engine::SaveStore::openShared(":memory:");
  std::filesystem::remove(file);
}

// ---- level up

TEST_F(Pages, TheLevelUpShowsTheLevelReachedAndPaysEachLevelOnce) {
  struct Visit {
    int level;          // the pilot's level, raised in play between visits
    const char* shown;  // the reward on the page
    int coinsAfter;     // the purse after Continue
  };
  const Visit visits[] = {
      {1, "+0", 1000},    // nothing reached yet
      {4, "+900", 1900},  // levels 2, 3 and 4: 200 + 300 + 400
      {4, "+0", 1900},    // paid already: another visit pays nothing
      {5, "+500", 2400},  // the next level pays its own
  };
  // A purse that is not empty, so a reward must be added to it and cannot replace it: 1000 + 900 =
  // 1900, then 1900 + 500 = 2400.
  store().setInt(G::KEY_WALLET_COINS, 1000);
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.level);
    // Sets the level the way play would. The page has to work out for itself which levels are
    // still unpaid: after 4 was paid, going to 5 owes 500 and not 200 + 300 + 400 + 500 = 1400.
    store().setInt(G::KEY_PILOT_LEVEL, v.level);
    open("06_Levelup");
    EXPECT_EQ(text("Canvas/Burst/Badge/Level"), std::to_string(v.level));
    EXPECT_EQ(text("Canvas/Rewards/Tile/Amount"), v.shown);
    click("Canvas/Continue");
    // The second press comes before the scene has changed. The purse is checked after both, so a
    // reward paid per press would show.
    click("Canvas/Continue");
    EXPECT_EQ(store().getInt(G::KEY_WALLET_COINS), v.coinsAfter);
    EXPECT_EQ(store().getInt(G::KEY_PILOT_LEVEL), v.level) << "the page never raises the level";
    EXPECT_TRUE(reach("03_Stage"));
  }
  // Level 5 was paid in the last visit, so the page has nothing left to give and says so in place
  // of the unit.
  open("06_Levelup");
  EXPECT_EQ(text("Canvas/Rewards/Tile/Unit"), "already in your purse");
}

// ---- achievements

const char* kList = "Canvas/List";

TEST_F(Pages, AnAchievementIsClaimedOnceWhenFinishedAndTheClaimIsKept) {
  engine::log::Capture log;
  store().setInt(G::KEY_WALLET_COINS, 0);  // an empty purse
  open("07_Achievements");
  // nothing flown yet: the first row may not be claimed, and saying so changes nothing
  click(std::string(kList) + "/Row0/Claim");
  // Read from the purse itself, so a refused claim that paid anyway would be seen here even if the
  // message were right.
  EXPECT_EQ(profile::gold(), 0);
  EXPECT_EQ(text("Canvas/Message"), "\"First Flight\" is not finished yet: 0 / 1");

  // a best score in the machine's table alone is no stage record: it counts for nothing
  store().setInt("rank.1.score", 60000);
  open("07_Achievements");
  // 60,000 would have passed this goal of 50,000, so a page that read the rank table would show a
  // finished row.
  EXPECT_EQ(text(std::string(kList) + "/Row2/Count"), "0 / 50,000");
  // two stages cleared, for 12,000 and 4,000, with two and three stars
  const struct { int stage, best, stars; } flown[] = {{1, 12000, 2}, {2, 4000, 3}};
  // Writes the records a cleared stage leaves, under the keys records::key builds, since the rows
  // are worked out from these.
  for (const auto& f : flown) {
    store().setBool(records::key(f.stage, "cleared"), true);
    store().setInt(records::key(f.stage, "best"), f.best);
    store().setInt(records::key(f.stage, "stars"), f.stars);
  }
  // The records were written behind the page's back, so it is opened again to count them.
  open("07_Achievements");
  // Row1 stops at its goal although the best score is 12,000. Row2 takes the better score, 12,000,
  // and not the sum of 16,000. Row3 does add up, 2 + 3 = 5 stars, and Row4 counts the two cleared
  // stages.
  const std::pair<const char*, const char*> counts[] = {
      {"Row0", "1 / 1"},                               // a stage cleared
      {"Row1", "10,000 / 10,000"},                     // the best stage's score, up to the goal
      {"Row2", "12,000 / 50,000"}, {"Row3", "5 / 9"},  // stars over every stage
      {"Row4", "2 / 3"},                               // stages cleared
  };
  for (const auto& [row, count] : counts)
    EXPECT_EQ(text(std::string(kList) + "/" + row + "/Count"), count) << row;
  // Pays 300 into the empty purse, and the top bar has to show it without the page being opened
  // again.
  click(std::string(kList) + "/Row1/Claim");
  EXPECT_EQ(profile::gold(), 300);
  EXPECT_EQ(text("Canvas/TopBar/Coins/Value"), "300");
  click(std::string(kList) + "/Row1/Claim");
  EXPECT_EQ(profile::gold(), 300) << "claimed twice";
  EXPECT_EQ(text("Canvas/Message"), "\"Sharpshooter\" was already claimed");

  open("07_Achievements");
  auto& again = get<AchievementList>(kList);
  // The state comes from a page built anew, so the claim was kept. Row0 is finished but was never
  // successfully claimed, so it is still Ready.
  EXPECT_EQ(again.state(again.achievements[1]), AchievementList::State::Claimed);
  EXPECT_EQ(again.state(again.achievements[0]), AchievementList::State::Ready);
  EXPECT_EQ(text("Canvas/Summary/Value"), "1 / 10 claimed");
  // Refusing an unfinished or repeated claim is ordinary use: it is told to the player and not
  // logged as a warning or an error.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Pages, ScrollingTheAchievementsMovesWhatEachClaimButtonClaims) {
  store().setInt(G::KEY_WALLET_COINS, 25000);  // both gold achievements finished
  open("07_Achievements");
  auto& list = get<AchievementList>(kList);
  // Eight presses are more than the list can move. Ten achievements in five rows leave 10 - 5 = 5
  // as the last first row, and the remaining presses must not go beyond it.
  for (int i = 0; i < 8; ++i) click(std::string(kList) + "/Down");
  EXPECT_EQ(list.window().first, 5) << "held at the last full window";
  EXPECT_EQ(text(std::string(kList) + "/Row4/Title"), "Tycoon");
  // Row4 now stands for achievement 5 + 4 = 9. A button tied to its row number would claim
  // achievement 4 instead.
  click(std::string(kList) + "/Row4/Claim");
  // 25,000 + 1,500: the goal is measured against the purse but not taken out of it.
  EXPECT_EQ(profile::gold(), 26500);
  EXPECT_EQ(list.state(list.achievements[9]), AchievementList::State::Claimed);
  // The other gold achievement is finished too. It must remain Ready, as claiming a row may not
  // claim its neighbour.
  EXPECT_EQ(list.state(list.achievements[8]), AchievementList::State::Ready);
  list.ScrollTo(0);
  EXPECT_EQ(text(std::string(kList) + "/Row0/Title"), "First Flight");
}

TEST_F(Pages, AnAchievementListWithARepeatedIdIsBadContent) {
  // The two entries are alike in id and key; loading has to stop with a content error instead of
  // keeping one of them.
  EXPECT_THROW(load(R"({"objects": [{"name": "List", "components": [{"type": "AchievementList",
    "achievements": [{"id": "a", "key": "k"}, {"id": "a", "key": "k"}]}]}]})"),
               engine::ContentError);
  // Caught by hand because the wording matters here: the error must say what is wrong with the
  // goal. Without the ADD_FAILURE a load that threw nothing would pass unnoticed.
  try {
    load(R"({"objects": [{"name": "List", "components": [{"type": "AchievementList",
      "achievements": [{"id": "a", "key": "k", "goal": 0}]}]}]})");
    ADD_FAILURE() << "a goal of 0 loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("goal must be above 0"), std::string::npos) << e.what();
  }
}

// ---- messages

const char* kInbox = "Canvas/Inbox";

TEST_F(Pages, AMessageOpenedIsReadAndOneDeletedStaysGone) {
  engine::log::Capture log;
  open("12_Message");
  auto& inbox = get<MessageInbox>(kInbox);
  // Taken from the scene, so messages can be added without changing the figures below. The test
  // does need at least three, as it reads messages[2].
  const int all = static_cast<int>(inbox.messages.size());
  EXPECT_EQ(text("Canvas/TopBar/Unread/Value"), fmt::format("{} unread", all));
  EXPECT_TRUE(find(std::string(kInbox) + "/Row1/Dot").activeSelf());

  click(std::string(kInbox) + "/Row1");
  frames(30);
  // Stops here if no pop-up came, since the texts and the button below are looked up inside it.
  ASSERT_NE(at("Canvas/Popups/Popup12Message"), nullptr);
  // Nothing has been deleted yet, so Row1 still stands for messages[1].
  EXPECT_EQ(text("Canvas/Popups/Popup12Message/Panel/Subject"), inbox.messages[1].subject);
  EXPECT_FALSE(find(std::string(kInbox) + "/Row1/Dot").activeSelf()) << "read once opened";
  EXPECT_EQ(text("Canvas/TopBar/Unread/Value"), fmt::format("{} unread", all - 1));

  click("Canvas/Popups/Popup12Message/Panel/Delete");
  frames(30);
  EXPECT_EQ(at("Canvas/Popups/Popup12Message"), nullptr);
  // The rows close up after a deletion: Row1 now shows the message that was in Row2.
  EXPECT_EQ(text(std::string(kInbox) + "/Row1/Subject"), inbox.messages[2].subject);

  open("12_Message");
  auto& kept = get<MessageInbox>(kInbox);
  EXPECT_EQ(static_cast<int>(kept.shown().size()), all - 1);
  // The deleted message was already read, so the unread count falls once and not twice. With six
  // messages it would be 5 after opening and still 5 after deleting, with 5 shown.
  EXPECT_EQ(kept.unread(), all - 1);
  click("Canvas/TopBar/ReadAll");
  EXPECT_EQ(text("Canvas/TopBar/Unread/Value"), "All read");
  // Read messages stay listed, so the note for an empty inbox may not appear yet.
  EXPECT_FALSE(find(std::string(kInbox) + "/Empty").activeSelf());
  // Goes over the scene's full list, including the message deleted earlier, so deleting one that
  // is already gone must do no harm. The loop also depends on Delete leaving the messages list
  // itself as it is and changing just what is shown.
  for (const MessageInbox::Message& m : kept.messages) kept.Delete(m.id);
  EXPECT_TRUE(find(std::string(kInbox) + "/Empty").activeSelf());
  EXPECT_FALSE(find(std::string(kInbox) + "/Row0").activeSelf());
  EXPECT_EQ(kept.Open("welcome"), nullptr) << "a deleted message does not open";
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// ---- settings

const char* kPanel = "Canvas/Panel";

TEST_F(Pages, TheSettingsSwitchesAndLanguageAreKept) {
  open("13_Setting");
  EXPECT_TRUE(get<engine::ui::Toggle>(std::string(kPanel) + "/Vibration").isOn());
  get<engine::ui::Toggle>(std::string(kPanel) + "/Vibration").setIsOn(false);
  // Index 1 is Deutsch. The status read next is already in German, so the language changes before
  // the confirmation is shown.
  get<engine::ui::Dropdown>(std::string(kPanel) + "/Language").setValue(1);
  EXPECT_EQ(get<engine::ui::Text>(std::string(kPanel) + "/Status").shownText(),
            "Gespeichert: Deutsch");
  // Leaving for another screen and coming back builds the page anew, so its controls can show the
  // choices only if they were kept.
  open("01_Title");
  open("13_Setting");
  EXPECT_FALSE(get<engine::ui::Toggle>(std::string(kPanel) + "/Vibration").isOn());
  EXPECT_TRUE(get<engine::ui::Toggle>(std::string(kPanel) + "/Notifications").isOn());
  EXPECT_EQ(get<engine::ui::Dropdown>(std::string(kPanel) + "/Language").value(), 1);
  EXPECT_EQ(store().getString(G::KEY_SETTING_LANGUAGE), "de");
  // each switch shows its kept state: knob at its end, track lit only while on
  frames(30);
  // One switch that is off and one that is on, so that a knob or track stuck on either side fails
  // for one of them.
  for (auto [name, on] : {std::pair{"/Vibration", false}, std::pair{"/Notifications", true}}) {
    const std::string sw = std::string(kPanel) + name;
    EXPECT_FLOAT_EQ(find(sw + "/Knob").node().localPosition().x, on ? 30 : -30) << name;
    EXPECT_EQ(get<engine::ui::Image>(sw + "/OnTrack").enabled(), on) << name;
  }

  // a kept language this build does not offer shows the first and says which it was
  store().setString(G::KEY_SETTING_LANGUAGE, "Klingon");
  engine::log::Capture log;
  open("13_Setting");
  // The unknown value must not stop the page from loading; it falls back to the first entry and
  // leaves one log line naming it.
  EXPECT_EQ(get<engine::ui::Dropdown>(std::string(kPanel) + "/Language").value(), 0);
  EXPECT_EQ(log.count("\"Klingon\" is not offered"), 1);
}

// ---- pause

TEST_F(Pages, ThePausePageStopsTimeAndEveryWayOutGivesItBack) {
  world.system<engine::Application>().setUiKit(true);  // the navigation bar is one way out
  open("14_Pause");
  // The page pauses as it opens, without a press on the pause button.
  EXPECT_EQ(world.clock().timeScale(), 0);
  EXPECT_TRUE(find("Canvas/PauseScreen").activeSelf());
  // The cloud serves as the stage's clock: it keeps its height while time stands still and sinks
  // once time runs.
  const float cloud = find("Canvas/Stage/Cloud0").node().localPosition().y;
  frames(30);
  EXPECT_FLOAT_EQ(find("Canvas/Stage/Cloud0").node().localPosition().y, cloud)
      << "the stage stands still while paused";
  EXPECT_NEAR(find("Canvas/PauseScreen/Panel").node().localScale().y, 1, 1e-3)
      << "the panel opened on unscaled time";

  click("Canvas/PauseScreen/Panel/Resume");
  frames(30);
  EXPECT_EQ(world.clock().timeScale(), 1);
  EXPECT_FALSE(find("Canvas/PauseScreen").activeSelf()) << "nothing left in the stage's way";
  EXPECT_LT(find("Canvas/Stage/Cloud0").node().localPosition().y, cloud);
  // The second way into the pause, from the running stage; it must stop the clock within the
  // click.
  click("Canvas/Hud/Pause");
  EXPECT_EQ(world.clock().timeScale(), 0);

  struct Case {
    const char* how;    // a panel button, or "" to leave by the navigation bar
    const char* scene;  // where it leads; the settings open over the paused page
  };
  // Quit and the navigation bar lead to another scene, while Settings and Restart stay on 14_Pause
  // and are therefore checked separately below.
  for (Case c : {Case{"Quit", "03_Stage"}, Case{"Settings", "14_Pause"},
                 Case{"Restart", "14_Pause"}, Case{"", "16_Rank"}}) {
    open("14_Pause");
    // Makes sure each case starts from a stopped clock, without which the checks for time being
    // given back would prove nothing.
    ASSERT_EQ(world.clock().timeScale(), 0) << c.scene;
    if (*c.how)
      click(std::string("Canvas/PauseScreen/Panel/") + c.how);
    else
      get<WebDemoController>("Canvas_WebDemo").Go(c.scene);
    if (std::string(c.how) == "Settings") {
      frames(60);
      EXPECT_EQ(scenes().activeName(), "14_Pause");
      EXPECT_NE(at("Canvas/Popups/PopupSettings"), nullptr);
      EXPECT_EQ(world.clock().timeScale(), 0) << "the game stays paused under the settings";
      // The scene does not change here, so the checks for a new scene and a running clock do not
      // apply. The next case opens the page again, which clears the settings pop-up away.
      continue;
    }
    if (std::string(c.scene) == "14_Pause") {
      // reach() is no help here, as the restarted page has the same scene name and it would return
      // at once. What is waited for is the clock standing still again.
      for (int i = 0; i < 240 && world.clock().timeScale() != 0; ++i) frames(1);
      EXPECT_EQ(world.clock().timeScale(), 0) << "the restarted page pauses again";
      continue;
    }
    EXPECT_TRUE(reach(c.scene)) << c.scene;
    // Checked once the new scene is active: a scale left at 0 would freeze the screen the player
    // arrives at.
    EXPECT_EQ(world.clock().timeScale(), 1) << c.scene;
  }
}

// ---- entrance

TEST_F(Pages, AnEntranceBringsEveryPartBackToItsPlaceEvenWhilePaused) {
  world.system<engine::ui::UISystem>();  // lays the rectangles out, as in a running game
  // The bar, A and B have places of their own, and B is off centre in x as well, so parts brought
  // back to the origin or along one axis would be noticed.
  load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectNode", "anchoredPosition": [0, -100], "sizeDelta": [300, 80]}]},
    {"name": "A", "components": [{"type": "RectNode", "anchoredPosition": [0, 50], "sizeDelta": [300, 80]}]},
    {"name": "B", "components": [{"type": "RectNode", "anchoredPosition": [10, -50], "sizeDelta": [300, 80]}]},
    {"name": "Badge", "components": [{"type": "RectNode", "sizeDelta": [80, 80]}]},
    {"name": "Card", "components": [{"type": "RectNode", "sizeDelta": [200, 120]}]}]},
    {"name": "Entrance", "components": [{"type": "PageEntrance", "dropIn": ["Canvas/Bar"],
      "riseIn": ["Canvas/A", "Canvas/B"], "openIn": ["Canvas/Card"], "popIn": ["Canvas/Badge"],
      "distance": 300}]}]})");
  // Stopped before the first frame, so any movement seen below has to come from unscaled time.
  world.clock().setTimeScale(0);
  auto place = [&](const char* p) { return get<engine::ui::RectNode>(p).anchoredPosition(); };
  frames(3);
  // Three frames in, B must be more than one unit from its place. Without this check an entrance
  // that did nothing at all would pass the rest.
  EXPECT_GT(glm::distance(place("Canvas/B"), engine::vec2(10, -50)), 1) << "on its way in";
  EXPECT_LT(find("Canvas/Card").node().localScale().y, 0.5f) << "the card still opening";
  EXPECT_FLOAT_EQ(find("Canvas/Card").node().localScale().x, 1) << "a card opens in height only";
  // 1.5 s of real time, after which the parts must be exactly back, whatever way they came in.
  frames(90);
  for (auto [path, want] :
       {std::pair{"Canvas/Bar", engine::vec2(0, -100)}, std::pair{"Canvas/A", engine::vec2(0, 50)},
        std::pair{"Canvas/B", engine::vec2(10, -50)}})
    EXPECT_NEAR(glm::distance(place(path), want), 0, 1e-3) << path;
  EXPECT_NEAR(find("Canvas/Badge").node().localScale().x, 1, 1e-4);
  EXPECT_NEAR(find("Canvas/Card").node().localScale().y, 1, 1e-4);
  world.clock().setTimeScale(1);
}

// ---- pop-up buttons

TEST_F(Pages, EveryPopUpsButtonsPlayTheMenuClick) {
  struct Case {
    const char* scene;
    // A plain function pointer, which a lambda without captures converts to. The fixture is
    // therefore passed in as an argument.
    void (*open)(Pages&);
    const char* button;
  };
  // One pop-up of each kind: the shop opened through the stage controller, the pause pop-up and an
  // opened message through their buttons.
  for (Case c : {
           Case{"03_Stage", [](Pages& p) { p.get<StageController>("Select").BuyCoin(); },
                "Canvas/Popups/PopupShop/Panel/Close"},
           Case{"19_Component", [](Pages& p) { p.click("Canvas/Pause"); },
                "Canvas/Popups/PausePopup/Resume"},
           Case{"12_Message", [](Pages& p) { p.click("Canvas/Inbox/Row0"); },
                "Canvas/Popups/Popup12Message/Panel/Ok"},
       }) {
    open(c.scene);
    c.open(*this);
    frames(60);  // open, and every sound of the opening over
    ASSERT_NE(at(c.button), nullptr) << c.button;
    // The sounds are compared before and after, so the check does not depend on the count having
    // fallen to 0 by now.
    const int before = clicksSounding();
    click(c.button);
    // Read straight after the click with no frame run, so the sound has to start within it.
    // Exactly one more is asked for; a button wired twice would give two.
    EXPECT_EQ(clicksSounding(), before + 1) << c.button;
    // The pause pop-up is opened over a stopped clock, and this keeps that from reaching the next
    // case.
    world.clock().setTimeScale(1);
  }
}

}  // namespace
