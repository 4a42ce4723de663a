// The HTTP API of a running shmup-server, on SQLite and (when a URL is given) on PostgreSQL:
// accounts and tokens, refusals of bad input, uploads before their replay, boards, saves.
#include "ServerHarness.h"
#include "server/Accounts.h"
#include "server/Store.h"

#include <gtest/gtest.h>

#include <thread>

namespace servertest {
namespace {

using nlohmann::json;

// Sends HTTP requests to a server process and checks the status, the JSON body and at times the
// log. Each test runs once for SQLite, in a file under its own temporary directory, and once for
// PostgreSQL: SetUp picks the database and start() launches a server on it with any extra options.
// Pilot names, upload ids and the board's stage come from uniqueName, so tests can share a
// database without meeting each other's rows. The board and migration tests also open that
// database directly, beside the server.
class Api : public ::testing::TestWithParam<const char*> {
 protected:
  // GTEST_SKIP returns from here and the test body does not run, so without a PostgreSQL URL those
  // variants show as skipped, not failed. On the other paths database is set before start() needs
  // it.
  void SetUp() override {
    if (std::string(GetParam()) == "postgresql") {
      database = postgresUrl();
      if (database.empty())
        GTEST_SKIP() << "no PostgreSQL: set SHMUP_TEST_POSTGRES_URL (.ci/run starts one)";
    } else {
      database = dir.path + "/service.db";
    }
  }
  // Can be called more than once in a test: each call uses the same database, which is how a
  // restart is played out.
  std::unique_ptr<Server> start(const std::vector<std::string>& extra = {}) {
    auto s = std::make_unique<Server>(database, extra);
    return s;
  }
  TempDir dir;
  std::string database;
};

TEST_P(Api, HealthNamesVersionAndDatabase) {
  auto s = start();
  Reply r = s->call("GET", "/v1/health");
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["database"], GetParam());
  EXPECT_EQ(r.body["version"], "1.0.0");
  EXPECT_EQ(r.body["content"], contentHash());
  EXPECT_NE(s->process().logText().find("this machine only"), std::string::npos);
}

TEST_P(Api, AccountsSignInAndOut) {
  auto s = start();
  std::string name = uniqueName("Pilot");
  Reply reg =
      s->call("POST", "/v1/accounts", json{{"name", name}, {"password", "a good password"}});
  ASSERT_EQ(reg.status, 201) << reg.text;
  std::string first = reg.body["token"];
  EXPECT_EQ(first.size(), 64u);

  // the same pilot in other letters, or a look-alike of it, is taken
  std::string upper = name, lookAlike = name;
  for (char& ch : upper) ch = char(std::toupper(ch));
  lookAlike[1] = 'I';  // "Pilot..." -> "PIlot..." reads the same
  for (const std::string& other : {name, upper, lookAlike}) {
    // The password differs from the first sign-up's, so the 409 can only come from the name.
    Reply r = s->call("POST", "/v1/accounts", json{{"name", other}, {"password", "another one!"}});
    EXPECT_EQ(r.status, 409) << other << r.text;
    EXPECT_NE(r.body.value("error", "").find("taken"), std::string::npos);
  }

  Reply in =
      s->call("POST", "/v1/sessions", json{{"name", upper}, {"password", "a good password"}});
  ASSERT_EQ(in.status, 200) << in.text;
  std::string second = in.body["token"];
  EXPECT_NE(second, first);
  // Signing in with the upper-case spelling still gives the name as it was first registered: the
  // folded form serves to find the account, not to show it.
  EXPECT_EQ(s->call("GET", "/v1/me", std::nullopt, second).body["name"], name);

  Reply wrong =
      s->call("POST", "/v1/sessions", json{{"name", name}, {"password", "not it at all"}});
  EXPECT_EQ(wrong.status, 401);
  Reply nobody =
      s->call("POST", "/v1/sessions", json{{"name", uniqueName("Nobody")}, {"password", "x"}});
  EXPECT_EQ(nobody.status, 401);
  EXPECT_EQ(wrong.body["error"], nobody.body["error"]);  // nothing tells the two apart

  // signing out revokes that token only
  EXPECT_EQ(s->call("DELETE", "/v1/sessions", std::nullopt, second).status, 200);
  EXPECT_EQ(s->call("GET", "/v1/me", std::nullopt, second).status, 401);
  // A second sign-out finds the token already revoked and is refused like any unknown one, instead
  // of reporting success again.
  EXPECT_EQ(s->call("DELETE", "/v1/sessions", std::nullopt, second).status, 401);
  EXPECT_EQ(s->call("GET", "/v1/me", std::nullopt, first).status, 200);

  // the password is never kept or logged as it was sent
  EXPECT_EQ(s->process().logText().find("a good password"), std::string::npos);
}

TEST_P(Api, SignInIsRateLimitedPerNameAndPerAddress) {
  auto s = start({"--name-limit", "3", "--address-limit", "8"});
  std::string name = uniqueName("Target");
  s->signUp(name);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(
        s->call("POST", "/v1/sessions", json{{"name", name}, {"password", "guess guess"}}).status,
        401);
  // The password is the right one this time. It is still refused, as three attempts have used up
  // the name's limit and a correct guess must not get past it.
  Reply limited =
      s->call("POST", "/v1/sessions", json{{"name", name}, {"password", "a good password"}});
  EXPECT_EQ(limited.status, 429) << limited.text;
  EXPECT_NE(limited.body.value("error", "").find("pilot name"), std::string::npos);
  // other names go on until the address has made its eight attempts
  int until = 0;
  // Each round uses a fresh name, so the limit per name cannot be what stops it. If the address
  // were never limited the loop would end at 10 and the check below it would fail.
  for (; until < 10; ++until) {
    Reply r =
        s->call("POST", "/v1/sessions", json{{"name", uniqueName("Other")}, {"password", "x"}});
    if (r.status == 429) {
      EXPECT_NE(r.body.value("error", "").find("address"), std::string::npos) << r.text;
      break;
    }
  }
  EXPECT_EQ(until, 3);  // 1 sign-up and 4 sign-ins before, 3 more reach eight
}

TEST_P(Api, BadInputIsRefusedWithAReasonAndTheServerStaysUp) {
  auto s = start();
  std::string token = s->signUp(uniqueName("Keeper"));
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    std::string token;
    int status;
    const char* reason;
  } cases[] = {
      {"POST", "/v1/accounts", std::string(100 << 10, ' '), "", 413, "at most"},
      {"POST", "/v1/runs", std::string(5 << 20, 'x'), token, 413, "too large"},
      {"POST", "/v1/accounts", "{\"name\": \"Ace\", \"password\":", "", 400, "not valid JSON"},
      {"POST", "/v1/accounts", "[1, 2]", "", 400, "not a JSON object"},
      {"POST", "/v1/accounts", R"({"name": 12, "password": "a good password"})", "", 422,
       "\"name\" is missing or not text"},
      {"POST", "/v1/accounts",
       R"({"name": "x'; DROP TABLE accounts;--", "password": "pw pw pw pw"})", "", 422,
       "characters"},
      {"POST", "/v1/accounts", R"({"name": "Robert' OR 1=1", "password": "pw pw pw pw"})", "", 422,
       "only letters"},
      {"POST", "/v1/sessions", R"({"name": "' OR '1'='1' --", "password": "' OR '1'='1"})", "", 401,
       "wrong pilot name or password"},
      {"GET", "/v1/me", "", std::string(64, 'a'), 401, "unknown, signed out or expired"},
      {"GET", "/v1/me", "", "not-a-token", 401, "not one this server gives"},
      {"GET", "/v1/me", "", "", 401, "sign in first"},
      {"GET", "/v1/boards/04_StageStart/normal?period=weekly", "", "", 400, "\"period\""},
      {"GET", "/v1/nowhere", "", "", 404, "no such route"},
      {"PUT", "/v1/save", R"({"version": 0, "document": {"coins": 5}})", token, 422,
       "no part \"coins\""},
      {"PUT", "/v1/save", R"({"version": -1, "document": {}})", token, 422, "out of range"},
  };
  for (const Case& c : cases) {
    // The body goes as raw text through the last argument, with no JSON value, because several
    // cases are broken JSON that a json object could not hold.
    Reply r = s->call(c.method, c.path, std::nullopt, c.token, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 80)
                                  << ": " << r.text;
    EXPECT_NE(r.body.value("error", "").find(c.reason), std::string::npos)
        << c.path << ": " << r.text;
    // ASSERT stops at the first request that takes the server down, so the failure names its cause
    // and not the cases after it.
    ASSERT_EQ(s->call("GET", "/v1/health").status, 200) << "the server went down";
  }
  // none of it was stored: the keeper is still the one account that can sign in, the token
  // still works
  EXPECT_EQ(s->call("GET", "/v1/me", std::nullopt, token).status, 200);
  // The name was refused at sign-up, so signing in with it must find no account.
  EXPECT_EQ(s->call("POST", "/v1/sessions",
                    json{{"name", "x'; DROP TABLE accounts;--"}, {"password", "pw pw pw pw"}})
                .status,
            401);
}

TEST_P(Api, ExpiredTokensAreRefused) {
  auto s = start({"--session-seconds", "1"});
  std::string token = s->signUp(uniqueName("Brief"));
  EXPECT_EQ(s->call("GET", "/v1/me", std::nullopt, token).status, 200);
  // The token lives 1 s. Waiting 2.1 s leaves more than a full second beyond that, so even a clock
  // that counts whole seconds has passed the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  Reply r = s->call("GET", "/v1/me", std::nullopt, token);
  EXPECT_EQ(r.status, 401);
  EXPECT_NE(r.body.value("error", "").find("expired"), std::string::npos);
}

TEST_P(Api, UploadsAreCheckedAndIdempotent) {
  auto s = start();
  std::string token = s->signUp(uniqueName("Uploader"));
  // The closing quit at frame 300 is 5 s at 60 frames a second, which agrees with the time claimed
  // below.
  const std::string recording =
      "# shmup input recording\n# scene: 04_StageStart\n# seed: 1\n@90 pointer 640 236\n"
      "@90 pointer-button 0 down\n@91 pointer-button 0 up\n@300 quit\n";
  json good = {{"uploadId", uniqueName("upload")},
               {"recording", recording},
               {"difficulty", "normal"},
               {"contentHash", contentHash()},
               {"result", "gameover"},
               {"score", 120},
               {"time", 5.0}};
  // Copies the good upload and changes one key, so a refusal can only be due to that key. A key
  // that good lacks is added: with("seed", 2) makes a claim that disagrees with the seed 1 in the
  // recording's header.
  auto with = [&](const char* key, json value) {
    json b = good;
    b[key] = std::move(value);
    return b;
  };
  struct Case {
    json body;
    const char* reason;
  } refused[] = {
      {with("contentHash", std::string(64, 'a')), "made with other content"},
      {with("recording", "@0 key space down\n@9 quit\n"), "no recording header"},
      {with("recording", recording + "@400 call Stage/Manager SceneManager.Win\n"),
       "not a player's input"},
      {with("recording", "# shmup input recording\n# scene: NoSuchStage\n@1 quit\n"),
       "not a scene of this game"},
      {with("recording", std::string("# shmup input recording\n\x7f\x01\x02")), "not text"},
      {with("result", "won"), "\"result\""},
      {with("score", -5), "out of range"},
      {with("score", "lots"), "not a whole number"},
      {with("difficulty", "nightmare"), "not a difficulty"},
      {with("uploadId", "x"), "uploadId"},
      {with("seed", 2), "seed"},
      {with("time", "soon"), "\"time\""},
  };
  for (const Case& c : refused) {
    Reply r = s->call("POST", "/v1/runs", c.body, token);
    EXPECT_EQ(r.status, 422) << r.text;
    EXPECT_NE(r.body.value("error", "").find(c.reason), std::string::npos) << r.text;
  }
  EXPECT_EQ(s->call("POST", "/v1/runs", good).status, 401);

  // Most refused cases carried this same uploadId. A 202 here shows that a refused upload does not
  // use up its id.
  Reply first = s->call("POST", "/v1/runs", good, token);
  ASSERT_EQ(first.status, 202) << first.text;
  EXPECT_EQ(first.body["status"], "queued");
  // Sending the same upload again gives 200 and the run already made, so a client that lost the
  // first answer can repeat it without a second run.
  Reply retry = s->call("POST", "/v1/runs", good, token);
  EXPECT_EQ(retry.status, 200) << retry.text;
  EXPECT_EQ(retry.body["run"], first.body["run"]);
  // The same id with another score is not a retry but a conflict; the answer still names the run
  // that holds the id.
  Reply other = s->call("POST", "/v1/runs", with("score", 999), token);
  EXPECT_EQ(other.status, 409) << other.text;
  EXPECT_EQ(other.body["run"], first.body["run"]);

  std::string path = "/v1/runs/" + first.body["run"].dump();
  EXPECT_EQ(s->call("GET", path, std::nullopt, token).body["status"], "queued");
  // Another pilot gets 404, the same as for a run that does not exist, so the answer does not give
  // away that the id is in use.
  EXPECT_EQ(s->call("GET", path, std::nullopt, s->signUp(uniqueName("Stranger"))).status, 404);
  EXPECT_EQ(s->call("GET", path + "/recording").status, 404);  // not verified: not shown
}

TEST_P(Api, BoardsRankEachPilotsBestAndShowTheirPlace) {
  auto s = start();
  // A stage name of its own keeps other runs off this board, so the exact places below hold on a
  // database that is used again.
  std::string stage = uniqueName("Board");
  std::vector<std::string> names, tokens;
  for (int i = 0; i < 14; ++i) {
    names.push_back(uniqueName("Rank"));
    tokens.push_back(s->signUp(names.back()));
  }
  // verified runs written as a worker writes them: pilot i scores 100 * i, pilot 3 twice
  {
    auto db = server::Database::open(database, 1);
    server::Store store(*db);
    // Looks the account up by its folded name and reads the result without a check, so the pilot
    // must have signed up first, as all 14 have.
    auto idOf = [&](int i) { return store.accountByFolded(server::accounts::fold(names[i]))->id; };
    auto add = [&](int i, int64_t score, int64_t ms, bool verified) {
      // the verdict is written straight away: no worker runs beside this server
      server::RunClaim c;
      // addRun is idempotent by upload id, so each run needs a new one or the second run of pilot
      // 3 would not be added.
      c.uploadId = uniqueName("up");
      c.stage = stage;
      c.difficulty = "normal";
      c.contentHash = contentHash();
      c.result = "win";
      c.score = score;
      c.timeMs = ms;
      c.recording = "# shmup input recording\n@1 quit\n";
      // All the runs have the same recording text; taking the upload id as the hash keeps the
      // hashes different.
      c.recordingHash = c.uploadId;
      bool created = false;
      int64_t id = store.addRun(idOf(i), c, "2001-01-01", 0, &created).id;
      // The status is set by SQL once the run exists, which skips the queue and the replay and
      // puts the run on or off the board at once.
      db->with([&](server::Connection& conn) {
        conn.exec("UPDATE runs SET status = $1 WHERE id = $2",
                  server::params(verified ? "verified" : "refused", id));
      });
    };
    for (int i = 0; i < 14; ++i) add(i, 100 * i, 1000, true);
    add(3, 5000, 900, true);    // pilot 3's best: first place
    add(3, 4000, 900, true);    // not shown: not its best
    add(0, 99999, 900, false);  // refused: never on the board
  }
  Reply all = s->call("GET", "/v1/boards/" + stage + "/normal", std::nullopt, tokens[8]);
  ASSERT_EQ(all.status, 200) << all.text;
  const json& top = all.body["top"];
  // Of 17 runs 16 are verified, and the two extra ones of pilot 3 fold into a single row, which
  // leaves one row for each of the 14 pilots. Pilot 0 is listed with its verified score of 0, not
  // the refused 99999.
  ASSERT_EQ(top.size(), 14u);
  EXPECT_EQ(top[0]["name"], names[3]);
  EXPECT_EQ(top[0]["score"], 5000);
  EXPECT_EQ(top[1]["name"], names[13]);
  EXPECT_EQ(top[13]["name"], names[0]);
  EXPECT_EQ(top[13]["score"], 0);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i]["place"], i + 1);
  // pilot 8 is seventh (pilot 3, then 13 down to 9): five above, five below
  ASSERT_TRUE(all.body["own"].is_object()) << all.text;
  EXPECT_EQ(all.body["own"]["place"], 7);
  const json& around = all.body["own"]["around"];
  // Five above, the pilot and five below make 11 rows. Around place 7 they run from 2 to 12, with
  // the pilot at index 5.
  ASSERT_EQ(around.size(), 11u);
  EXPECT_EQ(around.front()["place"], 2);
  EXPECT_EQ(around.back()["place"], 12);
  EXPECT_EQ(around[5]["name"], names[8]);
  // Without a token there is no pilot to place, so own is null while the board itself stays
  // public.
  EXPECT_TRUE(s->call("GET", "/v1/boards/" + stage + "/normal").body["own"].is_null());
  // these runs were made on another day: today's board is empty
  Reply daily = s->call("GET", "/v1/boards/" + stage + "/normal?period=daily");
  ASSERT_EQ(daily.status, 200);
  EXPECT_TRUE(daily.body["top"].empty());
  // each row's recording can be fetched
  Reply rec = s->call("GET", "/v1/runs/" + top[0]["run"].dump() + "/recording");
  EXPECT_EQ(rec.status, 200);
  EXPECT_TRUE(rec.text.starts_with("# shmup input recording"));
}

TEST_P(Api, CloudSaveWritesNameTheVersionTheyRead) {
  auto s = start();
  std::string token = s->signUp(uniqueName("Saver"));
  std::string other = s->signUp(uniqueName("Neighbour"));
  Reply empty = s->call("GET", "/v1/save", std::nullopt, token);
  ASSERT_EQ(empty.status, 200);
  // An account that has never saved reads as version 0 with an empty document, so the first write
  // follows the same rule as later ones: name the version that was read.
  EXPECT_EQ(empty.body["version"], 0);
  EXPECT_EQ(empty.body["document"], json::object());
  json phone = {{"wallet", {{"coins", 40}}}, {"level", 3}, {"achievements", {"firstWin"}}};
  Reply w1 = s->call("PUT", "/v1/save", json{{"version", 0}, {"document", phone}}, token);
  ASSERT_EQ(w1.status, 200) << w1.text;
  EXPECT_EQ(w1.body["version"], 1);
  // a second device that read version 0 is told the save moved on, and gets it
  json tablet = {{"wallet", {{"coins", 10}}}};
  Reply stale = s->call("PUT", "/v1/save", json{{"version", 0}, {"document", tablet}}, token);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["version"], 1);
  // The refusal carries the stored document, so the second device can merge its changes and write
  // again without another read.
  EXPECT_EQ(stale.body["document"], phone);
  Reply w2 = s->call("PUT", "/v1/save", json{{"version", 1}, {"document", tablet}}, token);
  EXPECT_EQ(w2.status, 200);
  // A write replaces the whole document and merges nothing: level and achievements from the phone
  // are gone, as the tablet's document lacks them.
  EXPECT_EQ(s->call("GET", "/v1/save", std::nullopt, token).body["document"], tablet);
  EXPECT_EQ(s->call("GET", "/v1/save", std::nullopt, other).body["version"], 0);
}

TEST_P(Api, MigrationsRunOnceAcrossRestarts) {
  { auto s = start(); }
  auto s = start();
  EXPECT_EQ(s->call("GET", "/v1/health").status, 200);
  // The second start met a database that the first had already set up; version 1 afterwards shows
  // that the migration was not counted twice.
  auto db = server::Database::open(database, 1);
  EXPECT_EQ(server::Store(*db).schemaVersion(), 1);
}

// Each string does three jobs: SetUp compares it to choose the database, the health test expects
// it in the server's answer, and it ends the test's name, where gtest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, Api, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace servertest
