// Signing in with the online service, against a stand-in for it on 127.0.0.1: the token kept
// and never the password, the service's refusal said on the form, a new pilot signed up, and a
// service that cannot be reached leaving the pilot to play on this device.
#include "../StageFixture.h"

#include "engine/app/Options.h"
#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Online.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace shmup;

namespace {

using G = GlobalDefines;
// Both routes hand out this one value, so the first test can compare it with what was stored and
// search the log for it.
const std::string kToken(64, 'a');

// Answers sign-ins as the service does: Maverick with his password, a new name once.
struct StandIn {
  httplib::Server server;
  // Runs the blocking listen loop, so the test's own thread stays free to step frames.
  std::thread thread;
  int port = 0;
  // Guards bodies, which the handlers append to from the server's threads.
  std::mutex m;
  std::vector<std::string> bodies;
  StandIn() {
    server.Post("/v1/sessions", [this](const httplib::Request& q, httplib::Response& r) {
      // Recorded before the answer is chosen, so refused requests count as well as accepted ones.
      keep(q.body);
      engine::Json b = engine::Json::parse(q.body);
      if (b["name"] == "Maverick" && b["password"] == "Hunter2-zebra") {
        r.status = 200;
        r.set_content(engine::Json{{"name", "Maverick"}, {"token", kToken}}.dump(),
                      "application/json");
      } else {
        r.status = 401;
        r.set_content(R"({"error": "wrong pilot name or password"})", "application/json");
      }
    });
    server.Post("/v1/accounts", [this](const httplib::Request& q, httplib::Response& r) {
      keep(q.body);
      engine::Json b = engine::Json::parse(q.body);
      // Only the name decides here: Maverick is refused whatever password comes with it.
      if (b["name"] == "Maverick") {
        r.status = 409;
        r.set_content(R"({"error": "the pilot name \"Maverick\" is taken"})", "application/json");
      } else {
        r.status = 201;
        r.set_content(engine::Json{{"name", b["name"]}, {"token", kToken}}.dump(),
                      "application/json");
      }
    });
    // Binding comes before the thread starts, so the port the system picked is known by the time
    // url() is called.
    port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind() returns only once the server is stopped. The constructor then waits for
    // the loop to run, so a test cannot send a request too early.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StandIn() {
    // The stop must come before the join: the thread ends only when listening does, and joining
    // first would wait forever.
    server.stop();
    thread.join();
  }
  void keep(const std::string& body) {
    std::lock_guard lock(m);
    bodies.push_back(body);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

struct Online : ::testing::Test, stagetest::StageWorld {
  const char* kForm = "Canvas/Form";
  // The menu flow's state is not held by the fixture, so it is reset before and after each test.
  Online() { menuflow::reset(); }
  ~Online() override {
    // The options are shared by the whole process. Putting defaults back keeps one test's server
    // address out of the next, which the test without a service relies on.
    engine::app::setCurrent(engine::app::Options{});
    menuflow::reset();
  }
  // The tests call this before enter(), so the login scene loads with the service already set.
  void serve(const std::string& url) {
    engine::app::Options o;
    o.server = url;
    engine::app::setCurrent(o);
  }
  engine::SaveStore& store() { return engine::SaveStore::shared(); }
  std::string message() { return get<engine::ui::Text>(std::string(kForm) + "/Message").text; }
  // Loads the login scene afresh, so a second call in one test starts from a new form. The two
  // frames run before the fields are filled.
  void enter(const char* name, const char* password) {
    world.system<engine::Scenes>().loadNow("02_Login");
    frames(2);
    get<engine::ui::InputField>(std::string(kForm) + "/Name").setText(name);
    get<engine::ui::InputField>(std::string(kForm) + "/Password").setText(password);
  }
  void tap(const char* button) {
    get<engine::ui::Button>(std::string(kForm) + "/" + button).click();
  }
  // frames until the service's answer has come (or five seconds)
  void awaitAnswer() {
    auto& online = world.system<online::Online>();
    // 500 rounds of 10 ms make the five seconds. Running out is not reported here; the caller's
    // expectations fail instead.
    for (int i = 0; i < 500 && online.waiting() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      frames(1);
    }
    // One more frame runs after the count reaches zero, and it runs even if nothing was waiting.
    frames(1);
  }
};

TEST_F(Online, ASignInKeepsTheServicesTokenNeverThePasswordAndARefusalIsSaid) {
  StandIn service;
  serve(service.url());
  // Starts before the first tap, so the records of both the refused and the accepted attempt are
  // searched below.
  engine::log::Capture log;
  enter("Maverick", "wrong-password");
  EXPECT_TRUE(find(std::string(kForm) + "/NewPilot").activeSelf()) << "online: new pilots welcome";
  tap("SignIn");
  // No frame has run since the tap, so the click itself must set this text.
  EXPECT_EQ(message(), "Signing in...");
  tap("SignIn");  // a second tap while the service is asked sends nothing twice
  awaitAnswer();
  EXPECT_EQ(message(), "wrong pilot name or password");
  EXPECT_FALSE(store().hasKey(G::KEY_ONLINE_TOKEN));

  get<engine::ui::InputField>(std::string(kForm) + "/Password").setText("Hunter2-zebra");
  tap("SignIn");
  // The field has to be empty as soon as the tap returns, before the service has answered.
  EXPECT_EQ(get<engine::ui::InputField>(std::string(kForm) + "/Password").text(), "");
  awaitAnswer();
  EXPECT_EQ(message(), "Welcome aboard, Maverick!");
  EXPECT_EQ(store().getString(G::KEY_ONLINE_TOKEN), kToken);
  EXPECT_EQ(store().getString(G::KEY_ONLINE_PILOT), "Maverick");
  EXPECT_TRUE(world.system<online::Online>().signedIn());
  // Three taps but two bodies: the refused sign-in and the accepted one. The tap made while the
  // first was waiting added none.
  EXPECT_EQ(service.bodies.size(), 2u) << "one request a tap that was taken";
  for (const auto& r : log.records()) {
    EXPECT_EQ(r.msg.find("Hunter2-zebra"), std::string::npos) << r.msg;
    EXPECT_EQ(r.msg.find(kToken), std::string::npos) << r.msg;
  }
}

TEST_F(Online, ANewPilotSignsUpAndATakenNameIsRefused) {
  StandIn service;
  serve(service.url());
  enter("Maverick", "Hunter2-zebra");
  tap("NewPilot");
  awaitAnswer();
  EXPECT_EQ(message(), "the pilot name \"Maverick\" is taken");
  EXPECT_FALSE(store().hasKey(G::KEY_ONLINE_TOKEN));
  // Reloading the scene clears away the refused attempt; the same service then accepts the new
  // name with a 201.
  enter("Goose", "Hunter2-zebra");
  tap("NewPilot");
  awaitAnswer();
  EXPECT_EQ(message(), "Welcome aboard, Goose!");
  EXPECT_EQ(store().getString(G::KEY_ONLINE_PILOT), "Goose");
}

// serve() is not called, so the default options hold. The welcome is expected straight after the
// tap, with no wait for an answer.
TEST_F(Online, WithNoServiceThePilotSignsInOnThisDevice) {
  enter("Maverick", "Hunter2-zebra");
  EXPECT_FALSE(find(std::string(kForm) + "/NewPilot").activeSelf()) << "no service: no sign-up";
  tap("SignIn");
  EXPECT_EQ(message(), "Welcome aboard, Maverick!");
  EXPECT_FALSE(store().hasKey(G::KEY_ONLINE_TOKEN));
}

TEST_F(Online, AServiceThatCannotBeReachedLeavesThePilotToPlayOnThisDevice) {
  int port;
  {
    StandIn gone;
    port = gone.port;
  }
  serve("http://127.0.0.1:" + std::to_string(port));
  engine::log::Capture log;
  enter("Maverick", "Hunter2-zebra");
  tap("SignIn");
  awaitAnswer();
  EXPECT_EQ(message(), "Welcome aboard, Maverick!");
  EXPECT_FALSE(store().hasKey(G::KEY_ONLINE_TOKEN));
  // The pilot sees the same welcome as after an online sign-in, so the missing token and this
  // single log line are what tell the two apart.
  EXPECT_EQ(log.count("signed in on this device only"), 1);
}

}  // namespace
