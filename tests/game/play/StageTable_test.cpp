// The stage table: the shipped one, what a bad one is told, unlocking by records, which stage
// a scene plays, and the experience that raises the level.
#include "../StageFixture.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/store/SaveStore.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"
#include "game/play/StageRecords.h"
#include "game/play/StageTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

using namespace shmup;

namespace {

struct StageTable : ::testing::Test, stagetest::StageWorld {
  // The chosen stage outlives the fixture; selecting 0, which means no choice, keeps it from
  // reaching the next test.
  ~StageTable() override { stages::select(0); }
};

TEST_F(StageTable, TheShippedTableListsTheStagesInOrderAndPassesTheCheck) {
  EXPECT_NO_THROW(stages::check());
  const auto& all = stages::all();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].heading(), "STAGE 1 – THE NIGHT SEA");
  EXPECT_EQ(all[0].scene, "04_StageStart");
  EXPECT_EQ(all[0].unlockCleared, 0);
  // Each stage must wait for the one just before it, so stage 3 needs stage 2 cleared. The loop
  // starts at 1 because the first stage needs nothing.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i].unlockCleared, all[i - 1].id);
  // and --validate runs the check with the rest of the content
  EXPECT_EQ(engine::app::validateContent(stderr), 0);
}

TEST_F(StageTable, ListStagesPrintsALineAStageOrTheTablesErrorAndExitTwo) {
  const engine::app::Listing* list = engine::app::findListing("--list-stages");
  ASSERT_NE(list, nullptr);
  // Runs the listing into two temporary files and appends what they hold to the strings, so a
  // caller that runs it twice must clear them in between.
  auto run = [&](std::string* out, std::string* err) {
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    const int rc = list->print(o, e);
    for (auto [f, text] : {std::pair{o, out}, std::pair{e, err}}) {
      // The listing leaves the position at the end of the file; without the rewind nothing would
      // be read back.
      std::rewind(f);
      char buf[512];
      // n is the length actually read: 600 bytes of text arrive as 512 and then 88. The buffer is
      // not terminated, so append() needs the count.
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
      std::fclose(f);
    }
    return rc;
  };
  std::string out, err;
  EXPECT_EQ(run(&out, &err), 0) << err;
  EXPECT_EQ(out.substr(0, out.find('\n')), "1\t04_StageStart\tTHE NIGHT SEA");
  // Counting newlines also proves that the last line ends with one.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(stages::all().size()));

  // The process id keeps test processes running side by side out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("list_stages_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // listing reads it. The stage also lacks a title and a scene, yet the error expected below is
  // the one about its id.
  std::ofstream(dir / "stages.json") << R"({"stages": [{"id": 2}]})";
  engine::content::setRoot(dir.string());
  out.clear();
  err.clear();
  EXPECT_EQ(run(&out, &err), 2);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("stages.json: /stages/0/id: expected 1"), std::string::npos) << err;
  std::filesystem::remove_all(dir);
  // The content root is shared by the process, so it is pointed back at the shipped files and the
  // table reloaded; later tests would otherwise look in a directory that is gone.
  engine::content::setRoot(stagetest::shippedContent());
  stages::reload();
}

TEST_F(StageTable, ABadTableIsToldWhereAndWhat) {
  // Only a label for the messages: parse() is given the JSON itself, and the first case expects
  // its error to begin with this name.
  const std::string f = "content/stages.json";
  // The error is a piece to be found within the message, not the whole of it. In the unlock case
  // the range reads "1 to 0" because stage 1 has no earlier stage to name.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([1])", "content/stages.json: /: expected an object"},
      {R"({"stages": []})", "/stages: expected a list of at least one stage"},
      {R"({"stage": []})", "/: missing \"stages\""},
      {R"({"stages": [{"id": 2, "title": "A", "scene": "04_StageStart"}]})",
       "/stages/0/id: expected 1 (ids run 1, 2, 3, ... in order), got 2"},
      {R"({"stages": [{"id": 1, "scene": "04_StageStart"}]})", "/stages/0: missing \"title\""},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "NoSuchScene"}]})",
       "/stages/0/scene: no scene \"NoSuchScene\""},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "../secret"}]})",
       "/stages/0/scene: \"../secret\" is no scene name"},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "04_StageStart", "unlock": {"cleared": 1}}]})",
       "/stages/0/unlock/cleared: expected the id of an earlier stage (1 to 0), got 1"},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "04_StageStart", "unlock": "stage 0"}]})",
       "/stages/0/unlock: expected {\"cleared\": ID}"},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "04_StageStart", "parTime": -3}]})",
       "/stages/0/parTime: expected seconds above 0, got -3"},
      {R"({"stages": [{"id": 1, "title": "A", "scene": "04_StageStart", "boss": true}]})",
       "/stages/0/boss: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      stages::parse(engine::Json::parse(c.json), f);
      // Reached only if parse() accepted the bad table. It records a failure without throwing, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST_F(StageTable, ClearingAStageUnlocksTheNextAndTheChosenStagePlaysInItsScene) {
  const stages::StageInfo* two = stages::find(2);
  ASSERT_NE(two, nullptr);
  EXPECT_FALSE(stages::unlocked(*two));
  EXPECT_EQ(stages::unlockHint(*two), "Clear stage 1 to unlock");
  // Writes the clear record directly instead of playing stage 1; the same StageInfo then counts as
  // unlocked with no reload.
  engine::SaveStore::shared().setBool(records::clearedKey(1), true);
  EXPECT_TRUE(stages::unlocked(*two));

  EXPECT_EQ(stages::playing("04_StageStart"), 1) << "loaded directly: the first stage there";
  stages::select(2);
  // Stages 1 and 2 share this scene, so the choice decides between them. In a scene that belongs
  // to no stage the choice does not count, and the answer is 0.
  EXPECT_EQ(stages::playing("04_StageStart"), 2);
  EXPECT_EQ(stages::playing("TestStage"), 0) << "no stage of the table plays there";
  // Stage 2 was still chosen, so this shows that an unknown id clears the earlier choice instead
  // of leaving it in place.
  stages::select(77);
  EXPECT_EQ(stages::selected(), 0) << "an id the table does not hold is no choice";
}

TEST_F(StageTable, ExperienceRaisesTheLevelByItsTableAndNeverLowersIt) {
  struct Case {
    // The pairs sit on both sides of a threshold: 499 is still level 1 and 500 is level 2. The
    // largest int32_t checks the top, level 99.
    int32_t xp, level;
  } cases[] = {{0, 1}, {499, 1}, {500, 2}, {1499, 2}, {1500, 3}, {5000, 5}, {INT32_MAX, 99}};
  for (const Case& c : cases) EXPECT_EQ(profile::levelFor(c.xp), c.level) << c.xp;

  EXPECT_EQ(profile::addExperience(600), 2);
  EXPECT_EQ(profile::experience(), 600);
  EXPECT_EQ(profile::addExperience(-50), 2) << "nothing taken away";
  // 600 and 1000 make 1600, past the 1500 that level 3 needs.
  EXPECT_EQ(profile::addExperience(1000), 3);
  // Experience of 1600 alone gives level 3, so the 9 returned next shows that the higher stored
  // level wins.
  profile::setLevel(9);  // a level kept from before experience counted
  EXPECT_EQ(profile::addExperience(10), 9);
  // 600 + 1000 + 10: the negative amount left the total alone, and setting the level did not
  // change it either.
  EXPECT_EQ(profile::storedInt(GlobalDefines::KEY_PILOT_XP), 1610);
}

}  // namespace
