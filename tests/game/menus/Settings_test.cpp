// The player's settings as the shipped screens keep them: the language reaching a text of every
// menu screen and of the stage's HUD, the settings page and the title's pop-up showing and
// keeping the same values, and vibration reaching the device only while it is on.
#include "../StageFixture.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/TitleController.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Settings.h"
#include "game/stage/PlayerShip.h"

#include <cmath>
#include <string>

using namespace shmup;

namespace {

struct Settings : ::testing::Test, stagetest::StageWorld {
  Settings() {
    menuflow::reset();
    // The string tables are shared by the whole process, not owned by the test's world, so they
    // are read again for each test.
    engine::ui::Strings::shared().reload();
  }
  ~Settings() override {
    menuflow::reset();
    // Puts back English, which tests that run later in the same process would otherwise not get
    // after a test that chose French or German.
    engine::ui::Strings::shared().setLanguage("en");
  }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  void open(const std::string& scene, int n = 2) {
    scenes().loadNow(scene);
    frames(n);
  }
  // The text as drawn, after translation. The component's own text field can differ: setting
  // "Score: 12,500" in French is shown as "Score : 12,500".
  std::string shown(const std::string& path) { return get<engine::ui::Text>(path).shownText(); }
  /// The title's settings pop-up, opened as its top-bar button opens it.
  std::string openTitlePopup() {
    open(std::string(GlobalDefines::SCENE_TITLE));
    get<TitleController>("Title").MenuSettings();
    // Half a second of frames for the pop-up to open before its controls are used. The path
    // returned is the panel's, to which the tests append the control's name.
    frames(30);
    return "Canvas/Popups/PopupSettings/Panel";
  }
};

TEST_F(Settings, TheLanguageReachesATextOfEveryMenuScreenAndTheStagesHud) {
  // Stops the test at once if French cannot be chosen, since otherwise the whole table below would
  // fail for that one reason.
  ASSERT_TRUE(settings::setLanguage("fr"));
  struct Case {
    const char *scene, *path, *french;
  };
  for (Case c : {
           Case{"01_Title", "Canvas/Menu/Start/Face/Label", "JOUER"},
           Case{"02_Login", "Canvas/Title/T", "CONNEXION PILOTE"},
           Case{"03_Stage", "Canvas/TopBar/Heading/T", "CHOIX DU NIVEAU"},
           Case{"04_StageStart", "Canvas/Game/Top/Score", "Score : 0"},
           Case{"04_StageStart", "Canvas/Game/Top/EnergyLabel", "ÉNERGIE"},
           Case{"05_Complete", "Canvas/Title", "RÉSULTATS"},
           Case{"06_Levelup", "Canvas/Title/T", "NIVEAU SUPÉRIEUR"},
           Case{"07_Achievements", "Canvas/Title/T", "SUCCÈS"},
           Case{"08_ShopCoin", "Canvas/Title/Heading/T", "PIÈCES"},
           Case{"09_ShopGem", "Canvas/Title/Heading/T", "GEMMES"},
           Case{"10_ShopLife", "Canvas/Page/Subtitle",
                "Plus de vies, plus d'essais contre le boss"},
           Case{"11_ShopItem", "Canvas/Title/Heading/T", "OBJETS"},
           Case{"12_Message", "Canvas/TopBar/ReadAll/Label", "TOUT LIRE"},
           Case{"13_Setting", "Canvas/Panel/LanguageLabel", "Langue"},
           Case{"14_Pause", "Canvas/PauseScreen/Panel/Stats/TimeCaption", "TEMPS"},
           Case{"15_Icons", "Canvas/Page/Grid/Coin/Name", "Pièce"},
           Case{"16_Rank", "Canvas/Subtitle", "0 sur 3 étapes terminées  ·  0 sur 9 étoiles"},
           Case{"17_FunctionButton", "Canvas/Page/States/Pressed", "APPUYÉ"},
           Case{"18_ActionText", "Canvas/Lines/Perfect/Label", "PARFAIT !"},
           Case{"19_Component", "Canvas/Title", "COMPOSANTS"},
           Case{"20_Popup", "Canvas/Page/Subtitle", "Touchez une carte pour ouvrir sa fenêtre"},
       }) {
    // The language is set before these screens load, so this covers texts translated as a screen
    // comes up. A switch on a screen already open is followed in
    // PickingALanguageSwitchesTheOpenScreenAtOnceAndIsKept.
    open(c.scene);
    EXPECT_EQ(shown(c.path), c.french) << c.scene << " " << c.path;
  }
  // the HUD's composed score follows as the stage counts it
  open("04_StageStart");
  // The figure is not one a table could list in advance, so the wording has to be translated
  // around it: the colon gains its French space and 12,500 stays as it was.
  get<engine::ui::Text>("Canvas/Game/Top/Score").setText("Score: 12,500");
  EXPECT_EQ(shown("Canvas/Game/Top/Score"), "Score : 12,500");
}

TEST_F(Settings, EveryTextOfTheShippedScreensHasAFrenchEntry) {
  ASSERT_TRUE(settings::setLanguage("fr"));
  // Started after the language is set and kept over the whole loop, so messages from all the menu
  // scenes are gathered in one capture.
  engine::log::Capture log;
  for (std::string_view scene : GlobalDefines::kMenuScenes) {
    open(std::string(scene), 30);
    // what the screen shows now, its pop-ups' templates included where it opened them
    world.forEachObject([](engine::SceneObject& o) {
      // The result is dropped on purpose. Asking for the shown text makes the lookup happen, and a
      // missing entry is then found through the log.
      if (auto* t = o.getComponent<engine::ui::Text>()) t->shownText();
    });
  }
  for (const auto& r : log.records())
    EXPECT_EQ(r.msg.find("no Fran\u00e7ais entry"), std::string::npos) << r.msg;
}

TEST_F(Settings, PickingALanguageSwitchesTheOpenScreenAtOnceAndIsKept) {
  open("13_Setting");
  auto& list = get<engine::ui::Dropdown>("Canvas/Panel/Language");
  const std::vector<std::string> names = {"English", "Deutsch", "Fran\u00e7ais"};
  EXPECT_EQ(list.options, names) << "English first, then the tables by code";
  EXPECT_EQ(shown("Canvas/Title/T"), "SETTINGS");
  // Index 2 is Français in the list above. No frame is run before the next checks, so the open
  // screen has to follow within this call.
  list.setValue(2);
  EXPECT_EQ(shown("Canvas/Title/T"), "PARAM\u00c8TRES") << "at once, on the open screen";
  EXPECT_EQ(shown("Canvas/Panel/Status"), "Enregistr\u00e9 : Fran\u00e7ais");
  // The store keeps the table's code, not the name shown in the list.
  EXPECT_EQ(engine::SaveStore::shared().getString(GlobalDefines::KEY_SETTING_LANGUAGE), "fr");
  // a later run (a new world over the same store) starts in it
  engine::ui::Strings::shared().setLanguage("en");
  // The shared language was just put back to English without touching the store, so the "fr" found
  // below can come from nowhere but the kept setting. Making the UI system is the step that
  // applies it.
  engine::World next;
  next.system<engine::ui::UISystem>();
  EXPECT_EQ(engine::ui::Strings::shared().language(), "fr");
}

TEST_F(Settings, TheSettingsPageAndTheTitlesPopupShowAndKeepTheSameValues) {
  using engine::ui::Slider;
  using engine::ui::Toggle;
  const std::string page = "Canvas/Panel";
  // set on the page, read in the pop-up
  open("13_Setting");
  get<Toggle>(page + "/Vibration").setIsOn(false);
  get<Toggle>(page + "/Notifications").setIsOn(false);
  get<Toggle>(page + "/ReduceMotion").setIsOn(true);
  // The two volumes differ, so a pop-up that mixed up music and effects would be noticed.
  get<Slider>(page + "/MusicSlider").setValue(0.25f);
  get<Slider>(page + "/EffectsSlider").setValue(0.5f);
  // Opening the title replaces the settings page, so the pop-up cannot read the page's controls;
  // the values have to come from what was kept.
  std::string popup = openTitlePopup();
  EXPECT_FALSE(get<Toggle>(popup + "/Vibration/Switch").isOn());
  EXPECT_FALSE(get<Toggle>(popup + "/Notice/Switch").isOn());
  EXPECT_TRUE(get<Toggle>(popup + "/Motion/Switch").isOn());
  // Not touched on the page, so this is the value it has before the player chooses.
  EXPECT_FALSE(get<Toggle>(popup + "/Shots/Switch").isOn());
  EXPECT_FLOAT_EQ(get<Slider>(popup + "/Music/Slider").value(), 0.25f);
  EXPECT_FLOAT_EQ(get<Slider>(popup + "/Effects/Slider").value(), 0.5f);

  // set in the pop-up, read on the page
  get<Toggle>(popup + "/Vibration/Switch").setIsOn(true);
  get<Toggle>(popup + "/Shots/Switch").setIsOn(true);
  get<Slider>(popup + "/Effects/Slider").setValue(0.75f);
  // Read straight after the switch, with no frame and no closing of the pop-up: a change counts at
  // once.
  EXPECT_TRUE(settings::vibration());
  open("13_Setting");
  EXPECT_TRUE(get<Toggle>(page + "/Vibration").isOn());
  // Notifications and reduced motion were not touched in the pop-up. They must come back as the
  // page left them, so showing the pop-up may not write defaults over them.
  EXPECT_FALSE(get<Toggle>(page + "/Notifications").isOn());
  EXPECT_TRUE(get<Toggle>(page + "/ReduceMotion").isOn());
  EXPECT_TRUE(get<Toggle>(page + "/ShotPalette").isOn());
  EXPECT_TRUE(settings::reduceMotion() && settings::shotPalette());
  EXPECT_FLOAT_EQ(get<Slider>(page + "/EffectsSlider").value(), 0.75f);
  EXPECT_FLOAT_EQ(get<Slider>(page + "/MusicSlider").value(), 0.25f);
}

TEST_F(Settings, VibrationReachesTheDeviceOnlyWhileItIsOn) {
  open("04_StageStart");
  PlayerShip* found = world.findComponent<PlayerShip>();
  ASSERT_NE(found, nullptr);
  PlayerShip& ship = *found;
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    settings::setVibration(on);
    // The status and the ship's invulnerability are set again in each round, so that the second
    // hit is taken under the same conditions as the first and the setting is the one difference.
    SceneManager::in(engine::World::current())->currentSceneStatus = SceneStatus::Playing;
    ship.invulnerable = false;
    // A new capture for each round, so the line logged while vibration was on is not counted in
    // the round where it is off.
    engine::log::Capture log;
    ship.HitMe();
    EXPECT_EQ(log.count("rumble: 0.70 for 0.30 s (no device)"), on ? 1 : 0);
  }
  // the seam itself: strength and length clamped, nonsense refused
  engine::log::Capture log;
  auto& input = world.system<engine::Input>();
  // Strength 3 is cut to 1 and 10 s to 2 s, giving the one line "1.00 for 2.00 s". The negative
  // strength, the NaN and the zero duration that follow must log nothing.
  input.rumble(3, 10);
  input.rumble(-1, 1);
  input.rumble(std::nanf(""), 1);
  input.rumble(0.5f, 0);
  EXPECT_EQ(log.count("rumble: 1.00 for 2.00 s"), 1);
  // Counts by the start of the message, so a refused call that still got through with other
  // figures would raise this above 1.
  EXPECT_EQ(log.count("rumble:"), 1);
}

TEST_F(Settings, TheRenderScaleIsKeptInRangeAndTheCommandLineWinsOverIt) {
  settings::useKeptRenderScale();
  EXPECT_EQ(settings::renderScale(), 0) << "Auto until the player picks a scale";
  EXPECT_EQ(engine::renderScale::requested(), 0);
  struct Case {
    float set, kept;
  };
  // Zero stands for Auto. A positive value is brought into 0.5 to 1, so 0.2 becomes 0.5 and 3
  // becomes 1, while -1 and NaN are not raised to 0.5 but fall back to Auto.
  for (Case c :
       {Case{0.75f, 0.75f}, Case{0.2f, 0.5f}, Case{3, 1}, Case{-1, 0}, Case{NAN, 0}, Case{0, 0}}) {
    settings::setRenderScale(c.set);
    EXPECT_EQ(settings::renderScale(), c.kept) << c.set;
    // The fallback of -1 is no value that can be kept, so a key that was never written cannot pass
    // for a stored 0.
    EXPECT_EQ(engine::SaveStore::shared().getFloat(settings::KEY_RENDER_SCALE, -1), c.kept);
    EXPECT_EQ(engine::renderScale::requested(), c.kept) << "the renderer reads it at once";
  }
  settings::setRenderScale(0.5f);
  // The fixed scale covers the kept one without replacing it: 0.75 is requested while 0.5 stays
  // stored, and fixing 0 lifts the cover so that 0.5 counts again.
  engine::renderScale::fix(0.75f);
  EXPECT_EQ(engine::renderScale::requested(), 0.75f);
  engine::renderScale::fix(0);
  EXPECT_EQ(engine::renderScale::requested(), 0.5f);
  // Back to Auto, so the scale chosen here does not carry over to tests that run later in the
  // process.
  settings::setRenderScale(0);
}

}  // namespace
