// The shipped stage, played as a player plays it: chosen on its start screen with each fire
// mode, secondary weapon and control, fired, won and lost on to the menus, and restarted.
#include "../StageFixture.h"
#include "tests/support/Feed.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Volume.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Bonus.h"
#include "game/arsenal/ForceField.h"
#include "game/arsenal/LaserBeam.h"
#include "game/arsenal/Melee.h"
#include "game/arsenal/StageItems.h"
#include "game/arsenal/Weapon.h"
#include "game/menus/MenuFlow.h"
#include "game/play/Wallet.h"
#include "game/stage/PlayerController.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace shmup;

namespace {

/// Hands queued events to the input at the start of the next frame, as a real backend does.
using testsupport::Feed;

/// The stage, loaded as the game loads it, in a world of its own.
struct Stage : stagetest::StageWorld {
  Stage() {
    menuflow::reset();
    auto backend = std::make_unique<Feed>();
    feed = backend.get();
    world.system<engine::Input>().setBackend(std::move(backend));
    scenes().loadNow("04_StageStart");
    frames(2);
  }
  ~Stage() { menuflow::reset(); }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  void choose(const std::string& dropdown, int option) {
    get<engine::ui::Dropdown>("Canvas/Start/" + dropdown).setValue(option);
  }
  void click(const std::string& path) { get<engine::ui::Button>(path).click(); }
  void button(engine::VirtualButton b, bool down) {
    feed->next.push_back(engine::InputEvent::virtualButton(b, down));
  }
  /// Starts play from the start screen and lets the ship's flight in end.
  void start() {
    click("Canvas/Start/StartButton");
    frames(90);
  }
  bool reach(const std::string& name, int limit = 240) {
    for (int i = 0; i < limit && scenes().activeName() != name; ++i) frames(1);
    return scenes().activeName() == name;
  }
  Arsenal& arsenal() { return get<Arsenal>("Stage/Player"); }
  void tiltSensor() {
    engine::InputEvent e;
    e.kind = engine::InputEventKind::Acceleration;
    e.vec = {0, -1, 0};  // held upright
    feed->next.push_back(e);
    frames(1);
  }
  std::vector<std::string> controls() {
    return get<engine::ui::Dropdown>("Canvas/Start/Controls").options;
  }
  std::string shown(const std::string& dropdown) {
    auto& d = get<engine::ui::Dropdown>("Canvas/Start/" + dropdown);
    return d.options.at(static_cast<size_t>(d.value()));
  }
  std::string hint() { return get<engine::ui::Text>("Canvas/Start/Hint").text; }
  float energy() { return get<engine::ui::Slider>("Canvas/Game/Top/Energy").value(); }
  Feed* feed = nullptr;
};

TEST(StageStart, LoadsAndPlaysWithNoErrorOrWarningAndReachesIntoItsTemplates) {
  engine::log::Capture log;
  Stage s;
  SceneManager& m = SceneManager::of(engine::World::current());
  ASSERT_TRUE(m.enemyEmitterManager);
  EXPECT_EQ(m.enemyEmitterManager->object().path(), "Stage/Waves/Schedule");
  EXPECT_EQ(m.followWaypoints->object().path(), "Stage");
  ASSERT_TRUE(m.stageBoss) << "the boss of the boss template registers itself";
  EXPECT_EQ(m.stageBoss->object().path(), "Boss/Boss");
  EXPECT_EQ(m.stageBossTrigger->object().path(), "Boss/BossTrigger");
  s.start();
  s.frames(240);
  EXPECT_EQ(m.currentSceneStatus, SceneStatus::Playing);
  EXPECT_GT(s.find("Stage").node().position().z, 8.f) << "the route carries the stage";
  EXPECT_GT(s.countNamed("StageShot"), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST(StageStart, ItsOwnCameraIsTheMainOneEvenUnderTheMenusBackdropSoPopupsLandOnTheShip) {
  Stage s;
  ASSERT_NE(s.at("Camera_Background"), nullptr) << "the menus' backdrop camera is in the world";
  engine::Camera* main = engine::Camera::mainCamera();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->object().path(), "Stage/CameraPivot/Camera");
  s.start();
  engine::Node& ship = s.find("Stage/Player").node();
  SceneManager::of(engine::World::current()).GainScore(100, ship);
  s.frames(1);
  engine::vec3 at = main->worldToScreenPoint(ship.position());
  engine::Node* popups = &s.find("Canvas/Game/Popups").node();
  ASSERT_GT(popups->childCount(), 0);
  engine::vec3 popup = popups->child(popups->childCount() - 1)->position();
  const engine::vec4 screen = main->pixelRect();
  EXPECT_GT(popup.y, 0);
  EXPECT_LT(popup.y, screen.w);
  EXPECT_NEAR(popup.x, at.x, 1);
  EXPECT_NEAR(popup.y, at.y, 1);
}

TEST(StageStart, EachSecondaryWeaponChosenOnTheStartScreenFiresWithItsIconAndEnergy) {
  struct Row {
    const char* name;
    const char* icon;
    // Called once before the press, when it must be false, and then after each frame while Fire2
    // is held.
    std::function<bool(Stage&)> fired;  // looked at while the button is held
  };
  const Row rows[] = {
      {"missile", "IconMissile",
       [](Stage& s) { return s.countNamed("ArsenalHomingMissile") >= 2; }},
      {"laser beam", "IconLaser",
       [](Stage& s) { return s.get<LaserBeam>("Stage/Player/Laser").readyTofire; }},
      {"force field", "IconForceField",
       [](Stage& s) { return s.get<engine::Volume>("Stage/Player/Shield").enabled(); }},
      {"spear", "IconSpear",
       [](Stage& s) { return s.find("Stage/Player/Spear/Blade").activeInHierarchy(); }},
      {"ring energy", "IconRing", [](Stage& s) { return s.countNamed("ArsenalRingShot") >= 12; }},
      {"laser cannon", "IconCannon",
       [](Stage& s) { return s.countNamed("ArsenalCannonBolt") >= 1; }},
  };
  // The row's index is also the dropdown option and the expected weapon number, so the rows must
  // stay in the dropdown's order. Each weapon gets a fresh stage, so no shots or spent energy
  // carry over.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(rows[i].name);
    Stage s;
    s.choose("Secondary", i);
    s.start();
    EXPECT_EQ(s.arsenal().secondaryWeaponSelected, i);
    const engine::ui::Sprite* icon =
        s.get<engine::ui::Image>("Canvas/Game/Top/WeaponIcon").getSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name, rows[i].icon);
    const float before = s.energy();
    EXPECT_FALSE(rows[i].fired(s)) << "nothing before the button";
    s.button(engine::VirtualButton::Fire2, true);
    bool fired = false;
    // Looks after every frame and stops at the first sign of firing, as some effects may be
    // short-lived. Forty frames, about 0.67 s, is the longest wait.
    for (int f = 0; f < 40 && !fired; ++f) {
      s.frames(1);
      fired = rows[i].fired(s);
    }
    EXPECT_TRUE(fired);
    EXPECT_LT(s.energy(), before);
  }
}

TEST(StageStart, EachFireModeChosenOnTheStartScreenFiresTheMainWeaponItsWay) {
  {
    Stage s;  // fire forever: the ship fires with no button at all
    s.choose("FireMode", 0);
    s.start();
    EXPECT_GT(s.countNamed("StageShot"), 0);
    EXPECT_FALSE(s.find("Canvas/Game/Charge").activeSelf());
  }
  {
    Stage s;  // autofire: only while Fire1 is held
    s.choose("FireMode", 1);
    s.start();
    EXPECT_EQ(s.countNamed("StageShot"), 0);
    s.button(engine::VirtualButton::Fire1, true);
    s.frames(20);
    EXPECT_GT(s.countNamed("StageShot"), 0);
  }
  {
    Stage s;  // autofire's muzzle flash marks the volleys, never the idle gun
    s.choose("FireMode", 1);
    s.start();
    auto& flash = s.get<engine::ParticleSystem>("Stage/Player/Avatar/MuzzleFlash");
    // Counts the frames in which the flash is playing, out of the number stepped.
    auto flashes = [&](int frames) {
      int lit = 0;
      for (int i = 0; i < frames; ++i) {
        s.frames(1);
        lit += flash.isPlaying() ? 1 : 0;
      }
      return lit;
    };
    EXPECT_EQ(flashes(30), 0);
    s.button(engine::VirtualButton::Fire1, true);
    const int lit = flashes(60);
    EXPECT_GT(lit, 3);
    // Both bounds matter: more than 3 of 60 frames means it flashes at all, and fewer than 55
    // rules out a flash that simply stays on.
    EXPECT_LT(lit, 55) << "a flash a volley, dark between them";
    s.button(engine::VirtualButton::Fire1, false);
    // Gives the last volley's flash time to die out before the idle gun is checked again.
    s.frames(10);
    EXPECT_EQ(flashes(30), 0);
  }
  {
    Stage s;  // charge shot: bars shown; a held button charges, its release fires the charge
    s.choose("FireMode", 2);
    s.start();
    EXPECT_TRUE(s.find("Canvas/Game/Charge").activeSelf());
    s.button(engine::VirtualButton::Fire1, true);
    // Held for about 1.7 s, which has to reach at least charge level 1. The shot is looked for
    // only after the release.
    s.frames(100);
    EXPECT_GE(s.arsenal().currentChargeLevel, 1);
    s.button(engine::VirtualButton::Fire1, false);
    s.frames(3);
    EXPECT_GE(s.countNamed("StageChargeShot"), 1);
  }
}

TEST(StageStart, TheControlsChosenOnTheStartScreenDriveTheShip) {
  struct Row {
    int option;
    InputType mode;
    bool touchPad;
  };
  for (Row r : {Row{0, InputType::Buttons, false}, Row{1, InputType::MouseAndFollowTheTouch, false},
                Row{2, InputType::Accelerometer, false}, Row{3, InputType::VirtulaButtons, true}}) {
    SCOPED_TRACE(r.option);
    Stage s;
    s.tiltSensor();  // tilt is offered once the device's sensor answers
    s.choose("Controls", r.option);
    s.start();
    EXPECT_EQ(s.get<PlayerController>("Stage/Player").inputType, r.mode);
    EXPECT_EQ(s.find("Canvas/Game/TouchPad").activeSelf(), r.touchPad);
  }
  Stage s;  // on the keyboard the arrows steer the ship across the sea
  s.start();
  const float x = s.find("Stage/Player").node().localPosition().x;
  s.feed->next.push_back(engine::InputEvent::axisValue(engine::InputAxis::Horizontal, 1));
  s.frames(30);
  EXPECT_GT(s.find("Stage/Player").node().localPosition().x, x + 2);

  Stage f;  // following the pointer: the ship heads for the pointer's place on the sea
  f.choose("Controls", 1);
  f.start();
  const engine::vec3 from = f.find("Stage/Player").node().localPosition();
  engine::Input& in = engine::Input::current();
  f.feed->next.push_back(engine::InputEvent::pointer(0.85f * static_cast<float>(in.screenWidth()),
                                                     0.5f * static_cast<float>(in.screenHeight())));
  f.frames(30);
  const engine::vec3 to = f.find("Stage/Player").node().localPosition();
  EXPECT_GT(to.x, from.x + 2) << "right, towards the pointer";
  EXPECT_GT(to.z, from.z + 2) << "and up the screen";
}

TEST(StageStart, TheControlsOfferedAndShownSuitTheDevice) {
  using Options = std::vector<std::string>;
  {
    Stage s;  // a desktop: no sensor, no touch screen; the scene's keyboard and its hints
    EXPECT_EQ(s.controls(), (Options{"Keyboard", "Follow pointer", "Touch pad"}));
    EXPECT_EQ(s.shown("Controls"), "Keyboard");
    const std::string keys = s.hint();
    EXPECT_NE(keys.find("Esc"), std::string::npos);
    s.tiltSensor();
    EXPECT_EQ(s.controls(), (Options{"Keyboard", "Follow pointer", "Tilt", "Touch pad"}));
    EXPECT_EQ(s.shown("Controls"), "Keyboard");
  }
  {
    Stage s;  // a phone: the touch pad, with hints of fingers; a key pressed turns to the keyboard
    engine::Input::current().setTouchScreen(true);
    s.frames(1);
    EXPECT_EQ(s.shown("Controls"), "Touch pad");
    EXPECT_NE(s.hint().find("stick"), std::string::npos) << s.hint();
    s.feed->next.push_back(engine::InputEvent::keyEvent(engine::Key::Z, true));
    s.frames(1);
    EXPECT_EQ(s.shown("Controls"), "Keyboard");
  }
  {
    Stage s;  // the player's pick stands against the device's, and is kept for the next start
    engine::Input::current().setTouchScreen(true);
    s.frames(1);
    s.choose("Controls", 1);
    s.frames(5);
    EXPECT_EQ(s.shown("Controls"), "Follow pointer");
    EXPECT_NE(s.hint().find("finger"), std::string::npos) << s.hint();
    s.start();
    EXPECT_EQ(s.get<PlayerController>("Stage/Player").inputType, InputType::MouseAndFollowTheTouch);
    s.scenes().loadNow("04_StageStart");
    s.frames(2);
    EXPECT_EQ(s.shown("Controls"), "Follow pointer");
    // the sensor answering later moves the options, not the choice
    s.tiltSensor();
    EXPECT_EQ(s.shown("Controls"), "Follow pointer");
    s.choose("Controls", 2);
    s.start();
    EXPECT_EQ(s.get<PlayerController>("Stage/Player").inputType, InputType::Accelerometer);
  }
}

TEST(StageStart, TheWallsKeepTheShipInThePlayAreaAndInView) {
  struct Row {
    engine::InputAxis axis;
    float value;
    // Checked together with the outer limits, this stops a ship that never moved from passing:
    // being inside the area is not enough, it has to have come close to the wall.
    float reached;  // how far along the held direction the ship gets before its wall
  };
  for (Row r :
       {Row{engine::InputAxis::Horizontal, -1, 10.5f}, Row{engine::InputAxis::Horizontal, 1, 10.5f},
        Row{engine::InputAxis::Vertical, -1, 7}, Row{engine::InputAxis::Vertical, 1, 8}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(r.axis) << " " << r.value);
    Stage s;
    // a phone held upright, as the stage is laid out for
    s.world.system<engine::RenderSystem>().setScreenSize({720, 1280});
    // The input has a screen size of its own, which has to agree with the renderer's.
    engine::Input::current().setScreenSize(720, 1280);
    s.start();
    s.feed->next.push_back(engine::InputEvent::axisValue(r.axis, r.value));
    // Four seconds of a held direction, long enough to cross the area and press against the wall.
    s.frames(240);
    engine::Node& ship = s.find("Stage/Player").node();
    const engine::vec3 p = ship.localPosition();
    EXPECT_GE(p.x, -12.5f);
    EXPECT_LE(p.x, 12.5f);
    EXPECT_GE(p.z, -8.5f);
    EXPECT_LE(p.z, 10.5f);
    // Multiplying by the held value makes both directions positive. With -1 held and x at -11, the
    // product is 11, which passes 10.5.
    EXPECT_GT(r.value * (r.axis == engine::InputAxis::Horizontal ? p.x : p.z), r.reached)
        << "it got to the wall";
    const engine::vec3 v = engine::Camera::mainCamera()->worldToViewportPoint(ship.position());
    EXPECT_GT(v.x, 0.03f);
    EXPECT_LT(v.x, 0.97f);
    EXPECT_GT(v.y, 0.02f);
    // Viewport y grows upwards, so the top quarter is what is left for the HUD.
    EXPECT_LT(v.y, 0.75f) << "below the HUD";
  }
}

TEST(StageStart, ThePlayAreasCornersStayOnScreenAtEveryPhoneShape) {
  // upright phones from the layout's own shape to a tall one, and a landscape window
  const engine::vec2 shapes[] = {{720, 1280}, {1080, 2400}, {600, 1400}, {1280, 720}};
  for (engine::vec2 shape : shapes) {
    SCOPED_TRACE(std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)));
    Stage s;
    s.world.system<engine::RenderSystem>().setScreenSize({int(shape.x), int(shape.y)});
    s.start();
    engine::Camera* camera = engine::Camera::mainCamera();
    // The corners are given in the stage's own space. The stage has already moved along its route,
    // so they go through its transform before the camera sees them.
    engine::Node& stage = s.find("Stage").node();
    // as far as the walls let the ship's centre go
    for (engine::vec3 corner : {engine::vec3{-11.5f, 0, -7.5f}, engine::vec3{11.5f, 0, -7.5f},
                                engine::vec3{-11.5f, 0, 9.5f}, engine::vec3{11.5f, 0, 9.5f}}) {
      const engine::vec3 v = camera->worldToViewportPoint(stage.transformPoint(corner));
      EXPECT_GT(v.x, 0.03f) << corner.x << " " << corner.z;
      EXPECT_LT(v.x, 0.97f) << corner.x << " " << corner.z;
      EXPECT_GT(v.y, 0.02f) << corner.x << " " << corner.z;
      EXPECT_LT(v.y, 0.75f) << corner.x << " " << corner.z;
    }
  }
}

TEST(StageStart, ItsScreensAndHUDStayClearOfTheNavigationBarAtEveryWindowShape) {
  const engine::vec2 shapes[] = {{720, 1280}, {1080, 2400}, {1280, 720}, {600, 1400}};
  for (engine::vec2 shape : shapes) {
    for (const char* screen :
         {"Canvas/Start", "Canvas/Game", "Canvas/Pause", "Canvas/Win", "Canvas/GameOver"}) {
      SCOPED_TRACE(std::string(screen) + " at " + std::to_string(int(shape.x)) + "x" +
                   std::to_string(int(shape.y)));
      Stage s;
      menuflow::UiKitOn(s.world);  // the bar is the UI kit's
      s.world.system<engine::RenderSystem>().setScreenSize({int(shape.x), int(shape.y)});
      s.world.system<engine::ui::UISystem>().setScreenSize(shape);
      engine::Input::current().setScreenSize(int(shape.x), int(shape.y));
      if (std::string(screen) != "Canvas/Start") {
        s.start();
        s.find(screen).setActive(true);
      }
      s.frames(2);
      engine::SceneObject* strip = s.at("Canvas_WebDemo/Strip");
      ASSERT_NE(strip, nullptr);
      const float bar = strip->getComponent<engine::ui::RectNode>()->screenRect().min.y;
      int checked = 0;
      std::function<void(engine::Node&)> visit = [&](engine::Node& n) {
        engine::SceneObject& o = n.object();
        if (!o.activeInHierarchy()) return;
        auto* t = o.getComponent<engine::ui::Text>();
        const bool shows =
            (t && !t->text.empty() && t->color.a > 0.05f) || o.getComponent<engine::ui::Button>();
        if (auto* r = o.getComponent<engine::ui::RectNode>(); r && shows) {
          ++checked;
          EXPECT_LE(r->screenRect().max.y, bar + 1) << o.name();
          EXPECT_GE(r->screenRect().min.x, -1) << o.name();
          EXPECT_LE(r->screenRect().max.x, shape.x + 1) << o.name();
        }
        for (int i = 0; i < n.childCount(); ++i) visit(*n.child(i));
      };
      visit(s.find(screen).node());
      EXPECT_GT(checked, 3);
    }
  }
}

TEST(StageStart, AWinLeadsOnToTheCompleteScreenAndAGameOverBackToStageSelect) {
  struct Row {
    bool win;
    const char* screen;
    const char* button;
    const char* scene;
  };
  for (Row r : {Row{true, "Canvas/Win", "Canvas/Win/Complete", "05_Complete"},
                Row{false, "Canvas/GameOver", "Canvas/GameOver/Stages", "03_Stage"}}) {
    SCOPED_TRACE(r.scene);
    Stage s;
    s.start();
    if (r.win)
      SceneManager::of(engine::World::current()).Win();
    else
      SceneManager::of(engine::World::current()).GameOver();
    s.frames(2);
    EXPECT_TRUE(s.find(r.screen).activeInHierarchy());
    s.click(r.button);
    EXPECT_TRUE(s.reach(r.scene));
  }
}

TEST(StageStart, ReloadLoadsTheStageAnewFromEachScreenThatOffersIt) {
  for (const char* screen : {"Canvas/Pause", "Canvas/Win", "Canvas/GameOver"}) {
    SCOPED_TRACE(screen);
    engine::log::Capture log;
    Stage s;
    s.start();
    SceneManager::of(engine::World::current()).GainScore(700, s.find("Stage/Player").node());
    s.find(screen).setActive(true);
    s.click(std::string(screen) + "/Reload");
    for (int i = 0; i < 30 && log.count("scene loaded: 04_StageStart") < 2; ++i) s.frames(1);
    EXPECT_EQ(log.count("scene loaded: 04_StageStart"), 2);
    s.frames(2);
    EXPECT_EQ(SceneManager::of(engine::World::current()).totalScore, 0);
    EXPECT_EQ(SceneManager::of(engine::World::current()).currentSceneStatus,
              SceneStatus::WaitingStart);
    EXPECT_TRUE(s.find("Canvas/Start").activeSelf());
    EXPECT_EQ(s.world.clock().timeScale(), 1);
  }
}

TEST(StageStart, TheLastLifeLostShowsGameOver) {
  Stage s;
  s.start();
  PlayerShip& ship = s.get<PlayerShip>("Stage/Player");
  // the stage's own lives and those a new player holds in the wallet
  while (ship.currentLives > 0) {
    ship.invulnerable = false;
    ship.HitMe();
    s.frames(200);  // the respawn flight and its invulnerability
  }
  EXPECT_EQ(SceneManager::of(engine::World::current()).currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_TRUE(s.find("Canvas/GameOver").activeInHierarchy());
}

TEST(StageStart, TheRoutesPickupsGiveWhatTheyShowTheWayTheyAreTaken) {
  Stage s;
  s.start();
  engine::Node& ship = s.find("Stage/Player").node();
  // the cycling weapon pickup, flown into: the weapon it shows at that moment
  s.frames(100);  // into its second showing
  Bonus& weapons = s.get<Bonus>("Bonuses/Weapons1");
  // Read just before the pickup is moved onto the ship, because what it shows changes with time.
  const int shown = static_cast<int>(weapons.bonusTypologySelected);
  ASSERT_GE(shown, static_cast<int>(BonusTypology::missile));
  EXPECT_NE(shown, static_cast<int>(BonusTypology::missile)) << "it has moved on from the first";
  weapons.node().setPosition(ship.position());
  s.frames(3);
  // From missile on, the bonus kinds run in the same order as the secondary weapons, so the
  // difference is the weapon's number. A showing two places past missile gives 2, the force field.
  EXPECT_EQ(s.arsenal().secondaryWeaponSelected, shown - static_cast<int>(BonusTypology::missile));
  s.frames(30);  // gone once its pick sound has played
  EXPECT_FALSE(s.find("Bonuses/Weapons1").activeSelf()) << "taken";
  // a shoot-to-collect energy pickup is not taken by touch, only by a shot
  Bonus& energy = s.get<Bonus>("Bonuses/Energy1");
  // Placed right on the ship, so the three frames that follow are a real touch.
  energy.node().setPosition(ship.position());
  s.frames(3);
  EXPECT_TRUE(s.find("Bonuses/Energy1").activeSelf()) << "touching is not enough";
  energy.node().setPosition(ship.position() + engine::vec3(0, 0, 3));  // just past the muzzle
  // No fire mode was chosen, so this relies on the default being the one that shoots without a
  // button.
  s.frames(70);  // fire forever reaches it; it goes a quarter second after the hit and its sound
  EXPECT_FALSE(s.find("Bonuses/Energy1").activeSelf());
}

TEST(StageStart, RestartInPlaceResetsTheRunAndKeepsTheChoices) {
  Stage s;
  s.choose("Secondary", 4);
  s.start();
  SceneManager& m = SceneManager::of(engine::World::current());
  m.GainScore(500, s.find("Stage/Player").node());
  s.get<PlayerShip>("Stage/Player").invulnerable = false;
  s.get<PlayerShip>("Stage/Player").HitMe();
  s.find("Bonuses/Life1").setActive(false);  // taken, as a permanent pickup is
  s.button(engine::VirtualButton::Fire2, true);
  s.frames(200);
  s.button(engine::VirtualButton::Fire2, false);
  s.frames(2);
  ASSERT_GT(s.find("Stage").node().position().z, 5.f);
  ASSERT_LT(s.energy(), 100.f);

  s.click("Canvas/Game/Top/PauseButton");
  s.frames(1);
  ASSERT_TRUE(s.find("Canvas/Pause").activeSelf());
  s.click("Canvas/Pause/Restart");
  s.frames(2);
  EXPECT_EQ(m.currentSceneStatus, SceneStatus::WaitingStart);
  EXPECT_TRUE(s.find("Canvas/Start").activeSelf());
  EXPECT_EQ(m.totalScore, 0);
  EXPECT_EQ(s.get<engine::ui::Text>("Canvas/Game/Top/Score").text, "Score: 0");
  // the stage's three and the five lives a new player holds; the one lost was the stage's
  EXPECT_EQ(s.get<PlayerShip>("Stage/Player").currentLives, 8);
  EXPECT_EQ(s.get<engine::ui::Text>("Canvas/Game/Top/Lives/Value").text, "8");
  EXPECT_NEAR(s.find("Stage").node().position().z, 0, 1e-3f) << "back to the route's start";
  EXPECT_TRUE(s.find("Bonuses/Life1").activeSelf());
  EXPECT_EQ(s.countNamed("ArsenalRingShot"), 0) << "free shots are cleared";

  s.start();
  EXPECT_EQ(s.arsenal().secondaryWeaponSelected, 4) << "the start screen's choice is kept";
  EXPECT_FLOAT_EQ(s.energy(), 100.f);
}

}  // namespace

TEST(StageStart, BoughtLivesAreAddedAtTheStartAndOnlyThoseLostLeaveTheWallet) {
  struct Case {
    int held;       // lives in the wallet when the stage starts
    int hits;       // lives lost in the run
    int wantStart;  // the HUD's lives at the start
    int wantHeld;   // the wallet's lives after the hits, as soon as they land
  };
  const Case cases[] = {
      {0, 1, 3, 0},  // nothing bought: the stage's own three
      {2, 0, 5, 2},  // bought and not lost: kept for the next stage
      {2, 3, 5, 2},  // the stage's own lives go first
      {2, 4, 5, 1},  // the fourth hit takes a bought one
      {2, 5, 5, 0},  // game over: every bought life used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " bought, " << c.hits << " hits");
    Stage s;
    wallet::spend(Currency::lives, wallet::amount(Currency::lives));
    wallet::add(Currency::lives, c.held);
    s.scenes().loadNow("04_StageStart");
    s.frames(2);
    s.start();
    PlayerShip& ship = s.get<PlayerShip>("Stage/Player");
    EXPECT_EQ(ship.currentLives, c.wantStart);
    EXPECT_EQ(s.get<engine::ui::Text>("Canvas/Game/Top/Lives/Value").text,
              std::to_string(c.wantStart));
    for (int i = 0; i < c.hits; ++i) {
      ship.invulnerable = false;
      ship.HitMe();
      s.frames(1);
    }
    EXPECT_EQ(wallet::amount(Currency::lives), c.wantHeld);
    // the next run starts with what is left of them
    SceneManager::of(engine::World::current()).Restart();
    s.frames(1);
    EXPECT_EQ(ship.currentLives, 3 + c.wantHeld);
  }
}

TEST(StageStart, EachShopItemDoesWhatItsCardSaysAndIsUsedUpWhenUsed) {
  struct Case {
    const char* item;
    bool timer;                         // the start screen's stage timer
    std::function<void(Stage&)> check;  // after the start and the flight in
    int left;                           // of the one held, after the run so far
  };
  const Case cases[] = {
      {"Shield", false,
       [](Stage& s) {
         EXPECT_TRUE(s.get<ForceField>("Stage/Player/Shield").readyTofire) << "on at the start";
         EXPECT_TRUE(s.get<engine::Volume>("Stage/Player/Shield").enabled());
         s.frames(90);  // its time (two and a half seconds here) runs out
         EXPECT_FALSE(s.get<engine::Volume>("Stage/Player/Shield").enabled());
       },
       0},
      {"Laser", false,
       [](Stage& s) {
         EXPECT_TRUE(s.get<LaserBeam>("Stage/Player/Laser").readyTofire) << "burning unasked";
         s.frames(90);
         EXPECT_FALSE(s.get<LaserBeam>("Stage/Player/Laser").readyTofire);
       },
       0},
      {"Missiles", false,
       [](Stage& s) {
         EXPECT_GT(s.countNamed("ArsenalHomingMissile"), 0) << "fired by themselves";
       },
       0},
      {"Power Up", false, [](Stage& s) { EXPECT_EQ(s.arsenal().currentMainEmitterLevel, 1); }, 0},
      {"Extra Time", true,
       [](Stage&) { EXPECT_FLOAT_EQ(TimerManager::in(engine::World::current())->timeBonus, 30); },
       0},
      {"Extra Time", false,  // no timer to add to: kept for a timed stage
       [](Stage&) { EXPECT_FLOAT_EQ(TimerManager::in(engine::World::current())->timeBonus, 0); },
       1},
      {"Bomb", false,  // carried, not hit: kept
       [](Stage& s) { EXPECT_TRUE(s.get<StageItems>("Stage/Player").bombCarried); }, 1},
      {"Bomb", false,
       [](Stage& s) {
         PlayerShip& ship = s.get<PlayerShip>("Stage/Player");
         const int lives = ship.currentLives;
         engine::SceneObject* shot = engine::instantiate("EnemyShot");
         ASSERT_NE(shot, nullptr);
         shot->node().setPosition(ship.node().position() + engine::vec3(0, 0, 4));
         const engine::Ref<engine::SceneObject> shotRef(shot);
         ship.invulnerable = false;
         ship.HitMe();
         s.frames(1);
         EXPECT_EQ(ship.currentLives, lives) << "the bomb took the hit";
         EXPECT_FALSE(shotRef) << "enemy shots blown away";
         EXPECT_EQ(wallet::amount(Currency::item, "Bomb"), 0) << "used up as it goes off";
         s.frames(150);  // its grace over
         ship.HitMe();
         EXPECT_EQ(ship.currentLives, lives - 1) << "one bomb, one hit";
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.timer ? " with the timer" : ""));
    Stage s;
    wallet::add(Currency::item, 1, c.item);
    StageItems& items = s.get<StageItems>("Stage/Player");
    items.shieldSeconds = items.laserSeconds = 2.5f;  // over a second after the flight in
    s.get<engine::ui::Toggle>("Canvas/Start/Timer").setIsOn(c.timer);
    s.start();
    // an item the stage cannot use does not go in
    const bool goesIn = !(std::string(c.item) == "Extra Time" && !c.timer);
    EXPECT_EQ(items.taken, goesIn ? std::vector<std::string>{c.item} : std::vector<std::string>{});
    c.check(s);
    EXPECT_EQ(wallet::amount(Currency::item, c.item), c.left);
  }
}
