// The menus' scene flow, music and saves: the persistent play manager and its warnings, the
// loading bar, objects kept across loads, loads only of build-list scenes, the save game and
// the music holder.
#include "../StageFixture.h"

#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/PlayManager.h"
#include "game/menus/SaveLoad.h"
#include "game/menus/SceneFlow.h"
#include "game/play/GlobalDefines.h"

#include <gtest/gtest.h>

using namespace shmup;
using stagetest::FileStage;
using stagetest::StageWorld;

namespace {

/// A menu world on the shipped content with a fresh save store in memory.
struct Menus : ::testing::Test, StageWorld {
  // Replaces the shared store for each test, so no key saved by an earlier test, such as a volume
  // or a scene name, is read by the next.
  Menus() { engine::SaveStore::openShared(":memory:"); }
  engine::Scenes& scenes() { return world.system<engine::Scenes>(); }
  // Counts by name through the whole world, so it sees duplicates that a lookup by path would hide
  // behind a single result.
  int countOf(const std::string& name) {
    int n = 0;
    world.forEachObject([&](engine::SceneObject& o) { n += o.name() == name; });
    return n;
  }
};

TEST_F(Menus, FirstInstanceMakesOnePersistentManagerThatOutlivesALoad) {
  scenes().loadNow("Sample");
  PlayManager* first = PlayManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "(Singleton) PlayManager");
  EXPECT_TRUE(first->object().isPersistent());
  EXPECT_EQ(PlayManager::Instance(), first);
  // A mark on the instance: a manager made anew by the new scene would not carry the 2.
  first->medalCount = 2;
  // Unlike loadNow, load() only asks for the scene; the frame after it makes the change.
  scenes().load("RenderCheck");
  frames(1);
  EXPECT_EQ(scenes().activeName(), "RenderCheck");
  EXPECT_EQ(PlayManager::Instance(), first);
  EXPECT_EQ(first->medalCount, 2);
  EXPECT_EQ(countOf("(Singleton) PlayManager"), 1);

  engine::log::Capture log;
  // Once the manager is destroyed, Instance() must return null and log on each call instead of
  // making another, so two calls give a count of 2 and no new object.
  world.destroyNow(first->object());
  EXPECT_EQ(PlayManager::Instance(), nullptr);
  EXPECT_EQ(PlayManager::Instance(), nullptr);
  EXPECT_EQ(log.count("[Singleton] Instance 'PlayManager' already destroyed on application quit. "
                      "Won't create again - returning null."),
            2);
  EXPECT_EQ(countOf("(Singleton) PlayManager"), 0);
}

TEST_F(Menus, TwoManagersInTheSceneGiveTheErrorAndTheFirst) {
  // The differing medal counts play no part in the choice: the manager on A, first in the scene,
  // is the one returned.
  load(R"({"objects": [{"name": "A", "components": [{"type": "PlayManager", "medalCount": 1}]},
                       {"name": "B", "components": [{"type": "PlayManager", "medalCount": 2}]}]})");
  engine::log::Capture log;
  PlayManager* pm = PlayManager::Instance();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->object().name(), "A");
  EXPECT_TRUE(
      log.contains("[Singleton] Something went really wrong  - there should never be more "
                   "than 1 singleton! Reopenning the scene might fix it."));
  EXPECT_EQ(countOf("(Singleton) PlayManager"), 0);
  EXPECT_FALSE(pm->object().isPersistent());  // adopted as it is
}

TEST_F(Menus, SceneLoadReplacesTheSceneOnceReadAndKeepsTheManager) {
  scenes().loadNow("Sample");
  PlayManager* pm = PlayManager::Instance();
  // The call itself changes nothing: the old scene is still active on the next line, and the new
  // one takes over within the three frames.
  pm->SceneLoad(std::string(GlobalDefines::SCENE_SETTING));
  EXPECT_EQ(scenes().activeName(), "Sample");
  frames(3);
  EXPECT_EQ(scenes().activeName(), "13_Setting");
  // The index counts from 0 and the number in the name from 1, so 13_Setting is at 12.
  EXPECT_EQ(scenes().activeIndex(), 12);
  EXPECT_EQ(PlayManager::Instance(), pm);
}

TEST_F(Menus, LoadingBarClimbsHoldsAndFreezesWhileTimeIsScaled) {
  load(R"({"objects": [{"name": "Bar", "components": [{"type": "RectNode"},
             {"type": "Slider", "maxValue": 100, "minValue": 0}, {"type": "LoadingBar"}],
           "children": [{"name": "txt_loading", "components": [{"type": "RectNode"},
                          {"type": "Text"}]}]}]})");
  auto& bar = get<LoadingBar>("Bar");
  auto& slider = get<engine::ui::Slider>("Bar");
  auto& label = get<engine::ui::Text>("Bar/txt_loading");
  // The bar climbs one a frame, so 42 frames read 42.
  frames(42);
  EXPECT_FLOAT_EQ(slider.value(), 42);
  EXPECT_EQ(label.text, "LOADING...42%");
  // At time scale 0 frames still run but the bar must not move: 30 of them leave it at 42, and the
  // first frame at scale 1 gives 43.
  engine::Time::setTimeScale(0);
  frames(30);
  EXPECT_FLOAT_EQ(slider.value(), 42);
  engine::Time::setTimeScale(1);
  frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 43);
  // From 43 the bar needs 57 frames to reach 100; the 58th shows that it does not pass its
  // maximum.
  frames(58);  // reaches 100 and holds
  EXPECT_FLOAT_EQ(slider.value(), 100);
  EXPECT_EQ(label.text, "LOADING...100%");
  EXPECT_TRUE(bar._isMax);
  frames(10);
  EXPECT_FLOAT_EQ(slider.value(), 100);  // the half-second hold
  // Ten frames of the 30-frame hold are spent. These 131 cover the rest of it and more than 100
  // further frames, after which the bar must read 0 with _isMax cleared.
  frames(30 + 101);
  EXPECT_FLOAT_EQ(slider.value(), 0);
  EXPECT_EQ(label.text, "LOADING...0%");
  EXPECT_FALSE(bar._isMax);
}

TEST(MenusFiles, AReloadedPerNameCopyIsDestroyedAndTheFirstKept) {
  // The test loads the same scene a second time by name, so the scene has to come from a file and
  // not from a string given to the world.
  FileStage s;
  s.loadScene(R"({"name": "Keeper", "components": [{"type": "DoNotDestroyOnLoad_perName"},
                                                 {"type": "ManagerScript", "ammo": 1}]},
                 {"name": "Other"})");
  s.frames(1);
  engine::SceneObject* first = s.at("Keeper");
  ASSERT_NE(first, nullptr);
  // The scene gives the keeper 1, so a 7 after the reload can only come from the first object,
  // never from the new copy.
  first->getComponent<ManagerScript>()->ammo = 7;
  // The reload brings a second Keeper beside the kept one, and within two frames the copy must be
  // gone. A count alone would also pass if the first had been the one destroyed, hence the pointer
  // and the ammo below.
  s.world.system<engine::Scenes>().load("Test");
  s.frames(2);
  int keepers = 0;
  s.world.forEachObject([&](engine::SceneObject& o) { keepers += o.name() == "Keeper"; });
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(s.at("Keeper"), first);
  EXPECT_EQ(first->getComponent<ManagerScript>()->ammo, 7);
}

TEST_F(Menus, OnlyBuildListScenesAreLoadedFromTheStoreOrTheBar) {
  world.system<engine::Application>().setUiKit(true);  // the bar is the UI kit's
  scenes().loadNow("02_Login");
  frames(1);
  auto& bar = get<WebDemoController>("Canvas_WebDemo");
  // Each name is tried by both routes, the bar's Go and the saved scene read by MainMenuLoad, and
  // each must refuse it with its own message; that is the count of 2 below.
  for (std::string name : {"NoSuchScene", "../scenes/01_Title", "", "01_Title; rm -rf /"}) {
    engine::log::Capture log;
    engine::SaveStore::shared().setString("savedScene", name);
    bar.Go(name);
    // The scene never changes in this loop, so the component is added to the same Loader object
    // every round and destroyed at the end; otherwise they would pile up there.
    auto& loader = world.find("Loader")->addComponent<MainMenuLoad>();
    loader.Load();
    // A load takes effect only in a later frame, so the active scene is compared after three, when
    // a load wrongly begun would show.
    frames(3);
    EXPECT_EQ(scenes().activeName(), "02_Login") << name;
    EXPECT_EQ(log.count("\"" + name + "\" is not a scene of the build list"), 2) << name;
    world.destroyNow(loader);
  }
  // The same component with a listed name does load, so the refusals above came from the names and
  // not from a loader that does nothing.
  engine::SaveStore::shared().setString("savedScene", "16_Rank");
  world.find("Loader")->addComponent<MainMenuLoad>().Load();
  frames(1);
  EXPECT_EQ(scenes().activeName(), "16_Rank");
}

TEST_F(Menus, SavingTwiceKeepsTheSecondAndLoadingPutsItBack) {
  // The Loader starts inactive because SimpleLoad acts once its object is active; otherwise it
  // would read the store before anything was saved.
  load(R"({"objects": [{"name": "Player", "position": [1, 2, 3]},
                       {"name": "Values", "components": [{"type": "ManagerScript", "ammo": 5,
                                                          "magazine": 2, "brokenArm": false}]},
                       {"name": "Saver", "components": [{"type": "SimpleSave",
                          "managerScript": "Values", "player": "Player"}]},
                       {"name": "Loader", "active": false, "components": [{"type": "SimpleLoad",
                          "managerScript": "Values", "player": "Player"}]}]})");
  auto& saver = get<SimpleSave>("Saver");
  auto& values = get<ManagerScript>("Values");
  // The first save holds position 1, 2, 3, ammo 5, magazine 2 and an unbroken arm. All four change
  // before the second, so any value left from the first shows up below.
  saver.Save();
  find("Player").node().setPosition({4, 5, 6});
  values.ammo = 9;
  values.magazine = 3;
  values.brokenArm = true;
  saver.Save();
  // The store is read directly before anything is loaded, which tells a failure to save from a
  // failure to load.
  engine::SaveStore& store = engine::SaveStore::shared();
  EXPECT_EQ(store.getVec3("playerPosition"), engine::vec3(4, 5, 6));
  EXPECT_EQ(store.getInt("ammo"), 9);
  EXPECT_EQ(store.getInt("magazine"), 3);
  EXPECT_TRUE(store.getBool("brokenArm"));
  EXPECT_EQ(store.getString("savedScene"), scenes().activeName());

  // Everything is set to values the second save does not hold, so what the checks find afterwards
  // can only have come from the store.
  find("Player").node().setPosition({0, 0, 0});
  values.ammo = values.magazine = 0;
  values.brokenArm = false;
  find("Loader").setActive(true);
  frames(1);
  EXPECT_EQ(find("Player").node().position(), engine::vec3(4, 5, 6));
  EXPECT_EQ(values.ammo, 9);
  EXPECT_EQ(values.magazine, 3);
  EXPECT_TRUE(values.brokenArm);
}

TEST_F(Menus, LoadingAnAbsentOrMistypedKeyLeavesTheValueAndNamesTheKey) {
  load(R"({"objects": [{"name": "Player", "position": [1, 2, 3]},
                       {"name": "Values", "components": [{"type": "ManagerScript", "ammo": 5,
                                                          "magazine": 2, "brokenArm": true}]},
                       {"name": "Loader", "active": false, "components": [{"type": "SimpleLoad",
                          "managerScript": "Values", "player": "Player"}]}]})");
  engine::SaveStore& store = engine::SaveStore::shared();
  store.setString("ammo", "lots");  // mistyped; the other keys are absent
  // A good key among the bad ones: it must still be loaded, so one key that fails does not end the
  // loading of the others.
  store.setInt("magazine", 8);
  engine::log::Capture log;
  find("Loader").setActive(true);
  frames(1);
  auto& values = get<ManagerScript>("Values");
  EXPECT_EQ(values.ammo, 5);
  EXPECT_EQ(values.magazine, 8);
  EXPECT_TRUE(values.brokenArm);
  EXPECT_EQ(find("Player").node().position(), engine::vec3(1, 2, 3));
  // The three keys that could not be used, one mistyped and two absent, are each named once. The
  // quotes are part of the search, so the word alone in some other message does not count.
  for (const char* key : {"\"ammo\"", "\"brokenArm\"", "\"playerPosition\""})
    EXPECT_EQ(log.count(key), 1) << key;
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(Menus, ChangeBGMLeavesThePlayingTrackAndSwitchesToAnother) {
  load(R"({"objects": [{"name": "Music", "components": [
             {"type": "AudioSource", "clip": "MusicTitle", "loop": true},
             {"type": "AudioManager", "BGM": "Music"}]}]})");
  auto& am = get<AudioManager>("Music");
  auto& src = get<engine::AudioSource>("Music");
  frames(30);
  // The play position is the witness: a track started again would be back at 0, though its name
  // would be the same. The local `at` hides the fixture's at() in this test.
  float at = src.time();
  EXPECT_GT(at, 0.4f);
  am.ChangeBGM(engine::AudioClip::findAsset("MusicTitle"));
  // another clip that happens to share the name is the same track too
  engine::AudioClip twin("MusicTitle", 1.f, [](std::vector<float>&, int) {});
  am.ChangeBGM(&twin);
  EXPECT_FLOAT_EQ(src.time(), at);
  EXPECT_EQ(src.getClip()->name(), "MusicTitle");
  // A track of another name replaces the clip and plays from its beginning, which the position of
  // 0 shows.
  am.ChangeBGM(engine::AudioClip::findAsset("MusicStage"));
  EXPECT_EQ(src.getClip()->name(), "MusicStage");
  EXPECT_TRUE(src.isPlaying());
  EXPECT_FLOAT_EQ(src.time(), 0);
}

TEST_F(Menus, TwoQuickButtonSoundsOverlap) {
  load(R"({"objects": [{"name": "Sounds", "components": [
             {"type": "AudioSource", "playOnAwake": false},
             {"type": "PlaySound", "SoundToPlay": "UIPopup"}]}]})");
  auto& ps = get<PlaySound>("Sounds");
  // The first sound is still playing one frame later. The second must be added to it and not cut
  // it off, so two one-shots are counted.
  ps.playSound();
  frames(1);
  ps.playSound();
  EXPECT_EQ(get<engine::AudioSource>("Sounds").oneShotsPlaying(), 2);
}

TEST_F(Menus, VolumeSlidersTakeEffectAndAreKept) {
  // the sliders set the mix's buses, which every source plays through, at its own volume
  auto bus = [&](engine::AudioBus b) { return engine::AudioSystem::of(world).busVolume(b); };
  scenes().loadNow("13_Setting");
  frames(1);
  auto& musicSlider = get<engine::ui::Slider>("Canvas/Panel/MusicSlider");
  // With nothing saved yet, the slider and the bus both start at 0.8.
  EXPECT_FLOAT_EQ(musicSlider.value(), 0.8f);
  EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.8f);
  EXPECT_FLOAT_EQ(get<engine::AudioSource>("Music").volume(), 1.f);
  musicSlider.setValue(0.25f);
  get<engine::ui::Slider>("Canvas/Panel/EffectsSlider").setValue(0.5f);
  EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.25f);
  EXPECT_FLOAT_EQ(bus(engine::AudioBus::Effects), 0.5f);
  // If the slider were set on the source as well, 0.25 would be heard as 0.25 times 0.25, or
  // 0.0625.
  EXPECT_FLOAT_EQ(get<engine::AudioSource>("Music").volume(), 1.f);  // applied once, by the bus
  // another visit, and another scene's music, start from what was kept
  scenes().load("01_Title");
  frames(2);
  EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.25f);
  // The page is built again with new sliders. They must take the kept 0.25 and 0.5 and not put the
  // starting values back over them.
  scenes().load("13_Setting");
  frames(2);
  EXPECT_FLOAT_EQ(get<engine::ui::Slider>("Canvas/Panel/MusicSlider").value(), 0.25f);
  EXPECT_FLOAT_EQ(get<engine::ui::Slider>("Canvas/Panel/EffectsSlider").value(), 0.5f);
}

TEST_F(Menus, InTheUiKitEveryMenuSceneLoadsWithItsBarAndCameraOnce) {
  world.system<engine::Application>().setUiKit(true);
  // Captures the log across the whole loop, so an error or warning from any of the scenes fails
  // the two counts at the end.
  engine::log::Capture log;
  const auto& build = scenes().buildList();
  // The build list may be longer than the menu list, but it must begin with the menu scenes in the
  // same order; the size is checked first because the loop indexes both.
  ASSERT_GE(build.size(), GlobalDefines::kMenuScenes.size());
  for (size_t i = 0; i < GlobalDefines::kMenuScenes.size(); ++i) {
    EXPECT_EQ(build[i], GlobalDefines::kMenuScenes[i]);
    scenes().loadNow(build[i]);
    frames(2);
    EXPECT_NE(at("Canvas/Title"), nullptr) << build[i];
    // Exactly one: a load must neither miss the bar nor leave the previous scene's behind next to
    // its own.
    EXPECT_EQ(countOf("Canvas_WebDemo"), 1) << build[i];
    EXPECT_EQ(countOf("Camera_Background"), 1) << build[i];
    for (auto name : GlobalDefines::kMenuScenes)
      EXPECT_NE(at("Canvas_WebDemo/Buttons/" + std::string(name)), nullptr) << name;
  }
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Menus, TheGameShowsNoBarUntilTheTitlesUiKitButtonTurnsTheModeOnForTheRun) {
  for (auto name : GlobalDefines::kMenuScenes) {
    scenes().loadNow(name);
    frames(2);
    EXPECT_EQ(countOf("Canvas_WebDemo"), 0) << name;
    EXPECT_EQ(countOf("Camera_Background"), 1) << name;
  }
  scenes().loadNow(GlobalDefines::SCENE_TITLE);
  frames(2);
  // The click does two things at different times: the mode and the bar are there before another
  // frame runs, while the change to the component page takes some frames and is waited for below.
  get<engine::ui::Button>("Canvas/Footer/Showcase").click();
  EXPECT_TRUE(world.system<engine::Application>().uiKit());
  EXPECT_EQ(countOf("Canvas_WebDemo"), 1) << "the bar comes at once";
  for (int i = 0; i < 240 && scenes().activeName() != GlobalDefines::SCENE_COMPONENT; ++i)
    frames(1);
  EXPECT_EQ(scenes().activeName(), GlobalDefines::SCENE_COMPONENT);
  // The mode belongs to the application and not to a scene, so the bar must also be there on pages
  // that showed none in the loop above.
  for (auto name : {GlobalDefines::SCENE_STAGE_START, GlobalDefines::SCENE_TITLE}) {
    scenes().loadNow(name);
    frames(2);
    EXPECT_EQ(countOf("Canvas_WebDemo"), 1) << name;
  }
}

TEST(MenusOptions, TheUiKitSwitchTurnsTheModeOnFromTheFirstScene) {
  for (bool kit : {false, true}) {
    std::vector<std::string> args = {"shmup", "--headless", "--frames", "3", "01_Title"};
    if (kit) args.push_back("--ui-kit");
    std::vector<char*> argv;
    // These point into the strings of args, so args must be complete by now and outlive argv: a
    // later push_back could move the strings and leave the pointers dangling.
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    auto o = engine::app::parseOptions(static_cast<int>(argv.size()), argv.data(), &error, nullptr);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->uiKit, kit);
    // No StageWorld is made in this test, since the runner has its own world, so the component
    // types are registered by hand before it starts.
    stagetest::StageWorld::registerTypes();
    o->content = stagetest::shippedContent();
    engine::app::Runner r(*o);
    ASSERT_TRUE(r.start()) << r.error();
    // Ends when frame() returns false, after the 3 frames asked for in the arguments.
    while (r.frame()) {
    }
    // Both are checked in both rounds: without the switch the mode must be off and the bar absent,
    // so neither can pass by being on all the time.
    EXPECT_EQ(r.world().system<engine::Application>().uiKit(), kit);
    EXPECT_EQ(engine::findByPath(r.world(), "Canvas_WebDemo") != nullptr, kit);
  }
}

}  // namespace
