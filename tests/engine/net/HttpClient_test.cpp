// The web service client: answers come by ticket without blocking the caller, a server that is
// gone is an answer of its own (status 0), and a bad address or request never leaves.
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

using namespace engine::net;

namespace {

// A service on 127.0.0.1 at a free port: /echo answers with what it was sent, /slow after a
// while, /missing with 404.
struct Service {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  Service() {
    // Header and body come back in one text, so a single comparison shows that both arrived.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Authorization") + "|" + req.body, "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // The delay keeps this request unanswered while the test looks at what is still pending.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content("late", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"error": "no such thing"})", "application/json");
    });
    // Binding happens before the thread starts, so the port is known by the time url() is used.
    port = server.bind_to_any_port("127.0.0.1");
    // The thread captures this, so the object must stay where it is until the destructor has
    // joined. The constructor returns only once the server reports that it is running.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listening call return, which lets join() finish. Destroying a thread that is
  // still joinable would end the program.
  ~Service() {
    server.stop();
    thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

HttpRequest req(std::string method, std::string path, std::string body = "",
                std::string bearer = "", float timeout = 10) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.body = std::move(body);
  r.bearer = std::move(bearer);
  r.timeoutSeconds = timeout;
  return r;
}

// The answer of `ticket`, waited for up to five seconds (the test's thread is the "frame").
std::optional<HttpResponse> await(HttpClient& c, uint64_t ticket) {
  // 500 tries with 10 ms between them make the five seconds.
  for (int i = 0; i < 500; ++i) {
    // take() gives an answer out only once, so it must be returned from here and not asked for
    // again.
    if (auto r = c.take(ticket)) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(HttpClient, AnswersComeByTicketInTheirOwnTimeAndOnlyOnce) {
  Service s;
  HttpClient c(s.url());
  ASSERT_TRUE(c.usable());
  // The slow request goes out first, and the test then collects the echo before it, so tickets
  // need not be redeemed in the order they were sent.
  const uint64_t slow = c.send(req("GET", "/slow"));
  const uint64_t echo = c.send(req("POST", "/echo", "{\"a\":1}", "t0k"));
  const uint64_t missing = c.send(req("GET", "/missing"));
  EXPECT_FALSE(c.take(slow).has_value()) << "sending never waits for the answer";
  // The bound is two and not three, so the check holds even if one quick request has already
  // finished.
  EXPECT_GE(c.pending(), 2u);

  auto r = await(c, echo);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->status, 200);
  // The client puts "Bearer " before the token; the bar comes from the echo handler.
  EXPECT_EQ(r->body, "Bearer t0k|{\"a\":1}");
  EXPECT_FALSE(c.take(echo).has_value()) << "handed over once";
  EXPECT_EQ(await(c, slow)->body, "late");

  auto m = await(c, missing);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->status, 404);
  EXPECT_FALSE(m->ok());
  EXPECT_FALSE(m->offline()) << "an error status is an answer";
  EXPECT_EQ(m->body, R"({"error": "no such thing"})");
  EXPECT_EQ(c.pending(), 0u);
  // An unknown ticket gives an empty result, the same as one that is not answered yet.
  EXPECT_FALSE(c.take(999).has_value());
}

TEST(HttpClient, AServerThatIsGoneIsAnAnswerWithNoStatus) {
  int port;
  {
    // The service lives only for this block. Its destructor stops the server, which leaves a port
    // number that was just in use and now has no listener.
    Service s;
    port = s.port;
  }
  HttpClient c("http://127.0.0.1:" + std::to_string(port));
  auto r = await(c, c.send(req("GET", "/v1/health", "", "", 2)));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->offline());
  EXPECT_NE(r->error.find("no answer from http://127.0.0.1:"), std::string::npos) << r->error;
}

TEST(HttpClient, BadAddressesAndRequestsAreAnsweredAtOnceAndNeverSent) {
  struct Url {
    const char* url;
    const char* why;
  } urls[] = {
      {"ftp://example", "must start with http:// or https://"},
      {"http://", "names no host"},
      {"http://host:0", "port must be a number"},
      {"http://host:99999", "port must be a number"},
      {"http://host:80/v1", "has no path"},
      {"http://ho st", "letters, digits, dots and dashes"},
  };
  for (const Url& u : urls) {
    std::string why;
    EXPECT_FALSE(parseBaseUrl(u.url, &why)) << u.url;
    EXPECT_NE(why.find(u.why), std::string::npos) << u.url << ": " << why;
    HttpClient c(u.url);
    EXPECT_FALSE(c.usable());
    // take() follows send() directly, without await(), so the refusal must already be stored when
    // send() returns.
    auto r = c.take(c.send(req("GET", "/v1/health")));
    ASSERT_TRUE(r.has_value()) << u.url;
    EXPECT_EQ(r->status, 0);
  }
  // The reason pointer may be null, and a single trailing slash is accepted and dropped from
  // text().
  auto ok = parseBaseUrl("https://scores.example:8443/", nullptr);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->text(), "https://scores.example:8443");

  struct Bad {
    HttpRequest r;
    const char* why;
  } bad[] = {
      {req("PATCH", "/v1"), "not GET, POST, PUT or DELETE"},
      {req("GET", "v1/health"), "must start with \"/\""},
      {req("GET", "/v1/health HTTP/1.1\r\nX: y"), "space or a control byte"},
      {req("GET", "/v1", "", "a\r\nX-Evil: 1"), "a header may not carry"},
      {req("GET", "/v1", "", "", 0), "timeout must be above 0"},
  };
  // A running server is used here, so that status 0 comes from the refused request and not from a
  // missing service.
  Service s;
  HttpClient c(s.url());
  for (const Bad& b : bad) {
    // Each bad request is checked twice: by the function that words the problem, and through the
    // client, which must answer it with status 0.
    EXPECT_NE(requestProblem(b.r).find(b.why), std::string::npos) << b.r.path;
    auto r = c.take(c.send(b.r));
    ASSERT_TRUE(r.has_value()) << b.why << ": answered at once";
    EXPECT_EQ(r->status, 0);
  }
  // An empty text means there is no problem, and a query string is allowed in the path.
  EXPECT_EQ(requestProblem(req("PUT", "/v1/save?v=3", "", "abc")), "");
}

}  // namespace
