// The /v1/ routes and the verification worker. Every answer is JSON; every refusal is a 4xx
// with {"error": "..."} saying why; a database that cannot be reached is a 503.
#include "server/Service.h"

#include "server/Accounts.h"
#include "server/RateLimit.h"

#include <unistd.h>

#include <fmt/format.h>
#include <httplib.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

namespace server {

using nlohmann::json;

namespace {

// Serves the JSON routes and runs the worker that replays uploaded runs. A request enters through
// Api::wrap, its handler checks the input with small helpers that throw Refusal, then reads or
// writes through Store, and wrap turns exceptions into error answers. An upload is stored with the
// player's claim; a worker later takes it as a job under a lease, replays it, and writes back the
// verdict. The serving and working loops share a stop flag and the Store. Times are Unix seconds,
// except run times, which are milliseconds.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The day is taken in UTC, so daily boards change at the same moment for players everywhere.
// gmtime_r fills a local struct, which lets request threads call this at once.
std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// Checked for uploads only; the board route takes any difficulty that fits its pattern.
const std::vector<std::string> kDifficulties = {"normal"};

/// A refusal: the handler stops and the client gets `status` with the reason.
struct Refusal {
  int status;
  std::string reason;
  // Fields sent beside the reason, such as retryAfter. wrap sets "error" after copying them, so
  // the reason wins over a field of that name.
  json extra = json::object();
};

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// Parsing without exceptions lets bad JSON be refused as a 400; a thrown parse error would reach
// wrap as a 500. Wrong fields inside a valid object are left to the callers, which answer 422.
json bodyOf(const httplib::Request& req, size_t limit) {
  if (req.body.size() > limit)
    throw Refusal{413, fmt::format("the body has {} bytes; this route takes at most {}",
                                   req.body.size(), limit)};
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) throw Refusal{400, "the body is not valid JSON"};
  if (!body.is_object()) throw Refusal{400, "the body is not a JSON object"};
  return body;
}

// maxSize counts bytes, not characters, so a name in UTF-8 can reach it with fewer letters. An
// empty string passes; callers that need more check it themselves.
std::string text(const json& body, const char* key, size_t maxSize) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string())
    throw Refusal{422, fmt::format("\"{}\" is missing or not text", key)};
  const auto& s = it->get_ref<const std::string&>();
  if (s.size() > maxSize)
    throw Refusal{422, fmt::format("\"{}\" is longer than {} bytes", key, maxSize)};
  return s;
}

// Both bounds are allowed values. A number written as 5.0 is a float to the JSON library and is
// refused, even though it is whole.
int64_t integer(const json& body, const char* key, int64_t lo, int64_t hi) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer())
    throw Refusal{422, fmt::format("\"{}\" is missing or not a whole number", key)};
  int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                  ? hi + 1
                  : it->get<int64_t>();
  if (v < lo || v > hi)
    throw Refusal{422, fmt::format("\"{}\" is out of range ({} to {})", key, lo, hi)};
  return v;
}

// Only lower-case digits pass, which is how accounts::newToken and sha256Hex write theirs, so a
// token or hash has one spelling and can be compared as text.
bool isHex(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

class Api {
 public:
  // The configuration and store are held by reference and have to outlive the Api. The two
  // limiters share a window but count separately, by folded name and by address.
  Api(const Config& c, Store& s)
      : config_(c),
        store_(s),
        byName_(c.nameLimit, std::chrono::seconds(c.limitWindowSeconds)),
        byAddress_(c.addressLimit, std::chrono::seconds(c.limitWindowSeconds)) {}

  // The handlers capture this, so the Api has to stay alive for as long as the server listens.
  void routes(httplib::Server& http) {
    http.Get("/v1/health", wrap([this](const auto& q, auto& r) { health(q, r); }));
    http.Post("/v1/accounts", wrap([this](const auto& q, auto& r) { registerAccount(q, r); }));
    http.Post("/v1/sessions", wrap([this](const auto& q, auto& r) { signIn(q, r); }));
    http.Delete("/v1/sessions", wrap([this](const auto& q, auto& r) { signOut(q, r); }));
    http.Get("/v1/me", wrap([this](const auto& q, auto& r) { me(q, r); }));
    http.Post("/v1/runs", wrap([this](const auto& q, auto& r) { upload(q, r); }));
    // At most 18 digits keeps the number below 10^18, which fits an int64_t, so stoll in idOf
    // cannot overflow.
    http.Get(R"(/v1/runs/(\d{1,18}))", wrap([this](const auto& q, auto& r) { runState(q, r); }));
    http.Get(R"(/v1/runs/(\d{1,18})/recording)",
             wrap([this](const auto& q, auto& r) { recording(q, r); }));
    http.Get(R"(/v1/boards/([A-Za-z0-9_]{1,64})/([a-z]{1,16}))",
             wrap([this](const auto& q, auto& r) { board(q, r); }));
    http.Get("/v1/save", wrap([this](const auto& q, auto& r) { getSave(q, r); }));
    http.Put("/v1/save", wrap([this](const auto& q, auto& r) { putSave(q, r); }));
  }

 private:
  // The order of the catches matters: DatabaseDown is a std::exception and would become a 500 if
  // it came second. Refusal is not one and needs its own catch. A ConstraintViolation that a
  // handler lets through ends as a 500.
  template <typename F>
  httplib::Server::Handler wrap(F f) {
    return [f](const httplib::Request& req, httplib::Response& res) {
      try {
        f(req, res);
      } catch (const Refusal& r) {
        json body = r.extra;
        body["error"] = r.reason;
        answer(res, r.status, body);
      } catch (const DatabaseDown& e) {
        // The details go to the log only; the client gets a general message.
        std::cerr << "shmup-server: " << req.method << " " << req.path << ": " << e.what()
                  << std::endl;
        answer(res, 503, {{"error", "the database is not reachable; try again shortly"}});
        res.set_header("Retry-After", "2");
      } catch (const std::exception& e) {
        std::cerr << "shmup-server: " << req.method << " " << req.path << ": " << e.what()
                  << std::endl;
        answer(res, 500, {{"error", "the server failed to answer this request"}});
      }
    };
  }

  void health(const httplib::Request&, httplib::Response& res) {
    store_.schemaVersion();  // answers only while the database does
    answer(res, 200,
           {{"version", kVersion},
            {"database", kindName(store_.database().kind())},
            {"content", config_.contentHash}});
  }

  // Shared by sign-in and registration. The wait is sent twice, in the message for people and as
  // retryAfter for programs.
  void limit(RateLimit& l, const std::string& key, const char* what) {
    int wait = 0;
    if (!l.take(key, &wait))
      throw Refusal{429,
                    fmt::format("too many sign-in attempts {}; try again in {} s", what, wait),
                    {{"retryAfter", wait}}};
  }

  // The plain token exists only in this answer, as the store gets its hash; a client that loses it
  // has to sign in again. The expiry is a point in time: signing in at 1000 with sessionSeconds
  // 3600 gives 4600.
  json sessionFor(const Account& a) {
    std::string token = accounts::newToken();
    int64_t expires = nowSeconds() + config_.sessionSeconds;
    store_.addSession(accounts::tokenHash(token), a.id, expires);
    return {{"name", a.name}, {"token", token}, {"expiresAt", expires}};
  }

  void registerAccount(const httplib::Request& req, httplib::Response& res) {
    json body = bodyOf(req, config_.maxBody);
    std::string name = text(body, "name", 64);
    std::string password = text(body, "password", 1024);
    if (auto why = accounts::nameProblem(name)) throw Refusal{422, *why};
    if (auto why = accounts::passwordProblem(password)) throw Refusal{422, *why};
    // Counted after the name and password rules, so a mistyped form costs no attempt, but before
    // the hashing, which is the slow part an attempt limit has to cover.
    limit(byAddress_, req.remote_addr, "from this address");
    // The folded name goes in with the shown one, and an empty result means the name was not free.
    // The check is left to this one call, with no separate lookup before it.
    auto id = store_.createAccount(name, accounts::fold(name), accounts::hashPassword(password),
                                   nowSeconds());
    if (!id)
      throw Refusal{409,
                    fmt::format("the pilot name \"{}\" is taken, or reads like one that is", name)};
    // The hash is left empty because sessionFor reads only the id and name.
    answer(res, 201, sessionFor(Account{*id, name, ""}));
  }

  // An unknown name, an impossible name and a wrong password end in the same 401, and each spends
  // one password check, so neither the text nor the delay tells which it was.
  void signIn(const httplib::Request& req, httplib::Response& res) {
    json body = bodyOf(req, config_.maxBody);
    std::string name = text(body, "name", 64);
    std::string password = text(body, "password", 1024);
    limit(byAddress_, req.remote_addr, "from this address");
    std::string folded = accounts::fold(name);
    // Counted under the folded name, so "Pilot" and "P1l0t" use up the same allowance. Both limits
    // come before the password check because that is the costly step.
    limit(byName_, folded, "for this pilot name");
    const Refusal wrong{401, "wrong pilot name or password"};
    // Registration refuses such names and passwords, so no account can match and the store is not
    // asked. The password is cut to the longest allowed size before its check time is spent.
    if (accounts::nameProblem(name) || password.size() > accounts::kPasswordMax) {
      accounts::spendCheckTime(password.substr(0, accounts::kPasswordMax));
      throw wrong;
    }
    auto account = store_.accountByFolded(folded);
    if (!account) {
      accounts::spendCheckTime(password);
      throw wrong;
    }
    if (!accounts::passwordMatches(account->passwordHash, password)) throw wrong;
    answer(res, 200, sessionFor(*account));
  }

  // No header gives an empty result, and the caller decides what that means. A header in another
  // form is refused here, before the store is asked. substr(7) skips the word "Bearer" and its
  // space.
  std::optional<std::string> bearer(const httplib::Request& req) {
    if (!req.has_header("Authorization")) return std::nullopt;
    std::string h = req.get_header_value("Authorization");
    if (!h.starts_with("Bearer "))
      throw Refusal{401, "the Authorization header is not a Bearer token"};
    std::string token = h.substr(7);
    if (!isHex(token, 64)) throw Refusal{401, "the token is not one this server gives"};
    return token;
  }

  // With required set, the result is never empty, so callers use it without testing. Without it, a
  // missing token means an anonymous request, but a token that was sent and is no longer good is
  // still refused, so the client learns that its session has ended.
  std::optional<Account> signedIn(const httplib::Request& req, bool required) {
    auto token = bearer(req);
    if (!token) {
      if (required) throw Refusal{401, "sign in first (no Authorization: Bearer token)"};
      return std::nullopt;
    }
    auto a = store_.sessionAccount(accounts::tokenHash(*token), nowSeconds());
    if (!a) throw Refusal{401, "the token is unknown, signed out or expired; sign in again"};
    return a;
  }

  // Goes by the token alone and does not load the account, as ending the session needs only the
  // token's hash.
  void signOut(const httplib::Request& req, httplib::Response& res) {
    auto token = bearer(req);
    if (!token) throw Refusal{401, "sign in first (no Authorization: Bearer token)"};
    if (!store_.endSession(accounts::tokenHash(*token)))
      throw Refusal{401, "the token is unknown, signed out or expired"};
    answer(res, 200, {{"signedOut", true}});
  }

  void me(const httplib::Request& req, httplib::Response& res) {
    auto a = signedIn(req, true);
    answer(res, 200, {{"name", a->name}});
  }

  // Times are kept in whole milliseconds and sent in seconds: 83250 becomes 83.25. The reason is
  // added for refused runs only.
  static json runJson(const RunState& s) {
    json j = {{"run", s.id},
              {"status", s.status},
              {"stage", s.claim.stage},
              {"difficulty", s.claim.difficulty},
              {"result", s.claim.result},
              {"score", s.claim.score},
              {"time", double(s.claim.timeMs) / 1000.0},
              {"uploadId", s.claim.uploadId}};
    if (s.status == "refused") j["reason"] = s.reason;
    return j;
  }

  // Checks the claim from cheap to costly: plain fields first, then the content hash, then the
  // recording itself. Stage and seed are taken from the recording and not from the client's
  // fields, so the claim cannot name a stage its recording was not made on. The run is only stored
  // here; replaying it is the worker's part.
  void upload(const httplib::Request& req, httplib::Response& res) {
    auto account = signedIn(req, true);
    json body = bodyOf(req, config_.maxUpload);
    RunClaim c;
    // The client picks this id and sends it again when it repeats an upload, for example after a
    // lost answer, so one run is not stored twice.
    c.uploadId = text(body, "uploadId", 64);
    if (c.uploadId.size() < 8 ||
        c.uploadId.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789-_") != std::string::npos)
      throw Refusal{422, "\"uploadId\" has 8 to 64 letters, digits, '-' or '_'"};
    c.recording = text(body, "recording", config_.maxUpload);
    c.difficulty = text(body, "difficulty", 16);
    if (std::find(kDifficulties.begin(), kDifficulties.end(), c.difficulty) == kDifficulties.end())
      throw Refusal{
          422, fmt::format("\"{}\" is not a difficulty of this game", c.difficulty.substr(0, 16))};
    c.contentHash = text(body, "contentHash", 64);
    if (!isHex(c.contentHash, 64))
      throw Refusal{422, "\"contentHash\" is 64 hex digits (the content folder's SHA-256)"};
    c.result = text(body, "result", 16);
    if (c.result != "win" && c.result != "gameover")
      throw Refusal{422, "\"result\" is \"win\" or \"gameover\""};
    c.score = integer(body, "score", 0, INT32_MAX);
    auto t = body.find("time");
    // isfinite comes before the range tests, which a NaN would pass because comparisons with it
    // are false. The upper bound keeps the milliseconds at or below 10^10.
    if (t == body.end() || !t->is_number() || !std::isfinite(t->get<double>()) ||
        t->get<double>() < 0 || t->get<double>() > 1e7)
      throw Refusal{422, "\"time\" is missing or not a number of seconds"};
    // Rounded, not cut, so 83.2506 is stored as 83251. A repeated upload goes through the same
    // rounding and compares equal.
    c.timeMs = std::llround(t->get<double>() * 1000.0);
    // The worker replays with this server's content, where a run made with other content could not
    // be expected to come out the same.
    if (c.contentHash != config_.contentHash)
      throw Refusal{422, fmt::format("the run was made with other content (its hash is {}, this "
                                     "server's is {})",
                                     c.contentHash, config_.contentHash)};
    std::string why;
    auto facts = verify::readRecording(c.recording, config_.maxFrames, &why);
    if (!facts) throw Refusal{422, why};
    if (std::find(config_.scenes.begin(), config_.scenes.end(), facts->scene) ==
        config_.scenes.end())
      throw Refusal{422, fmt::format("the recording's scene \"{}\" is not a scene of this game",
                                     facts->scene.substr(0, 64))};
    c.stage = facts->scene;
    c.seed = facts->seed;
    // The seed is optional in the upload, but when it is given it has to agree with the recording.
    if (body.contains("seed") && uint64_t(integer(body, "seed", 0, INT64_MAX)) != facts->seed)
      throw Refusal{422, fmt::format("the upload names seed {}, its recording seed {}",
                                     body["seed"].dump(), facts->seed)};
    c.recordingHash = accounts::sha256Hex(c.recording);
    bool created = false;
    // Returns the new run, or with created false the one already stored under this upload id.
    RunState s = store_.addRun(account->id, c, today(), nowSeconds(), &created);
    // A repeat has to match the stored claim in full. Recordings are compared by hash; stage and
    // seed need no test of their own, because equal recordings give equal values.
    if (!created && (s.claim.recordingHash != c.recordingHash || s.claim.score != c.score ||
                     s.claim.result != c.result || s.claim.timeMs != c.timeMs ||
                     s.claim.difficulty != c.difficulty || s.claim.contentHash != c.contentHash))
      throw Refusal{409, "this upload id was used for another run", runJson(s)};
    // 202 says the run was taken and still waits for its verdict; 200 answers a repeat with the
    // run's present state.
    answer(res, created ? 202 : 200, runJson(s));
  }

  int64_t idOf(const httplib::Request& req) { return std::stoll(req.matches[1].str()); }

  void runState(const httplib::Request& req, httplib::Response& res) {
    auto account = signedIn(req, true);
    auto s = store_.run(idOf(req));
    // Another player's run gets the same 404 as a missing one, so the answer does not tell whether
    // the number exists.
    if (!s || s->accountId != account->id) throw Refusal{404, "no run of yours has this number"};
    answer(res, 200, runJson(*s));
  }

  // Needs no sign-in, so anyone can fetch the recording behind a verified run. Other runs get a
  // 404.
  void recording(const httplib::Request& req, httplib::Response& res) {
    auto text = store_.verifiedRecording(idOf(req));
    if (!text) throw Refusal{404, "no verified run has this number"};
    res.status = 200;
    res.set_content(*text, "text/plain; charset=utf-8");
  }

  void board(const httplib::Request& req, httplib::Response& res) {
    std::string stage = req.matches[1].str(), difficulty = req.matches[2].str();
    std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
    if (period != "all" && period != "daily")
      throw Refusal{400, "\"period\" is \"all\" or \"daily\""};
    // Signing in is optional here and only adds the "own" part to the answer.
    auto account = signedIn(req, false);
    // An empty day stands for the board of all time in the store calls below.
    std::string day = period == "daily" ? today() : "";
    auto rowJson = [](const std::vector<BoardRow>& rows) {
      json out = json::array();
      for (const BoardRow& r : rows)
        out.push_back({{"place", r.place},
                       {"name", r.name},
                       {"score", r.score},
                       {"time", double(r.timeMs) / 1000.0},
                       {"run", r.run},
                       {"day", r.day}});
      return out;
    };
    json out = {{"stage", stage},
                {"difficulty", difficulty},
                {"period", period},
                {"top", rowJson(store_.board(stage, difficulty, day, 1, 100))},
                {"own", nullptr}};
    if (!day.empty()) out["day"] = day;
    if (account) {
      // Up to five places on either side of the player's own: place 40 asks for 35 to 45, and
      // place 3 for 1 to 8, as the lower end stops at 1. Without a place, "own" stays null.
      if (auto p = store_.place(stage, difficulty, day, account->id))
        out["own"] = {{"place", *p},
                      {"around", rowJson(store_.board(stage, difficulty, day,
                                                      std::max<int64_t>(1, *p - 5), *p + 5))}};
    }
    answer(res, 200, out);
  }

  void getSave(const httplib::Request& req, httplib::Response& res) {
    auto account = signedIn(req, true);
    SaveDocument d = store_.save(account->id);
    // The store keeps the document as text; parsing it puts it into the answer as an object and
    // not as a quoted string.
    answer(res, 200, {{"version", d.version}, {"document", json::parse(d.document)}});
  }

  // The client sends the version it last read, and the write succeeds only if that is still the
  // current one. If two devices both read version 4, the first write makes 5, and the second gets
  // a 409 with version 5 and its document, so it can merge without another request.
  void putSave(const httplib::Request& req, httplib::Response& res) {
    auto account = signedIn(req, true);
    json body = bodyOf(req, config_.maxBody);
    // The upper bound leaves room for version + 1 in the answer.
    int64_t version = integer(body, "version", 0, INT64_MAX - 1);
    auto doc = body.find("document");
    if (doc == body.end() || !doc->is_object())
      throw Refusal{422, "\"document\" is missing or not a JSON object"};
    static const std::vector<std::string> kParts = {"wallet", "records", "level", "achievements",
                                                    "settings"};
    // An unknown part is refused so that it is not stored unnoticed. Parts may be left out, and an
    // empty object passes.
    for (const auto& [key, value] : doc->items())
      if (std::find(kParts.begin(), kParts.end(), key) == kParts.end())
        throw Refusal{422, fmt::format("the save has no part \"{}\" (its parts: wallet, records, "
                                       "level, achievements, settings)",
                                       key.substr(0, 64))};
    auto current = store_.putSave(account->id, version, doc->dump(), nowSeconds());
    if (current)
      throw Refusal{409,
                    fmt::format("the save is at version {}, not {}: merge and write again",
                                current->version, version),
                    {{"version", current->version}, {"document", json::parse(current->document)}}};
    answer(res, 200, {{"version", version + 1}});
  }

  const Config& config_;
  Store& store_;
  RateLimit byName_, byAddress_;
};

// Gives a reason for errors raised by the HTTP library, where no handler has written a body.
std::string reasonFor(const httplib::Request& req, int status) {
  switch (status) {
    case 400:
      return "the request is malformed";
    case 404:
      return "no such route";
    case 405:
      return "this route does not take that method";
    case 413:
      // a form-encoded body is parsed by the library, which keeps those small
      if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        return "the body is too large for a form; send it as application/json";
      return "the body is too large";
    case 414:
      return "the address is too long";
    default:
      return "the request was refused";
  }
}

}  // namespace

// Binds the port, listens until stop is set, and returns 0 after a normal end, 2 for an unusable
// certificate, or 1 when binding or listening fails.
int serve(const Config& config, Store& store, std::atomic<bool>& stop) {
  std::unique_ptr<httplib::Server> http;
  bool tls = !config.cert.empty();
  if (tls) {
    auto ssl = std::make_unique<httplib::SSLServer>(config.cert.c_str(), config.key.c_str());
    if (!ssl->is_valid()) {
      std::cerr << "shmup-server: cannot use the certificate " << config.cert << " and key "
                << config.key << std::endl;
      return 2;
    }
    http = std::move(ssl);
  } else {
    http = std::make_unique<httplib::Server>();
  }
  if (config.threads > 0) {
    int n = config.threads;
    // The library calls this when it starts listening and takes ownership of the pool. With
    // threads at 0, its own default stays in place.
    http->new_task_queue = [n] { return new httplib::ThreadPool(size_t(n)); };
  }
  Api api(config, store);
  api.routes(*http);
  // The margin lets a body slightly over the limit reach bodyOf, which names the exact sizes. Much
  // larger ones are cut off by the library.
  http->set_payload_max_length(config.maxUpload + 4096);
  http->set_read_timeout(10, 0);
  http->set_write_timeout(10, 0);
  http->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // Handlers' own refusals pass through here too; the test for an empty body keeps their reasons
    // from being overwritten.
    if (res.body.empty()) answer(res, res.status, {{"error", reasonFor(req, res.status)}});
  });
  int port = config.port;
  // The port is bound before it is printed, so with port 0 the line below shows the number the
  // system chose.
  if (port == 0) {
    port = http->bind_to_any_port(config.host);
    if (port <= 0) port = -1;
  } else if (!http->bind_to_port(config.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "shmup-server: cannot listen on " << config.host << ":" << config.port
              << std::endl;
    return 1;
  }
  std::cout << "shmup-server: listening on " << (tls ? "https" : "http") << "://" << config.host
            << ":" << port << (tls ? "" : " (plain HTTP without a certificate: this machine only)")
            << std::endl;
  // listen_after_bind blocks this thread and the signal handler only sets a flag, so a second
  // thread watches the flag and stops the server. It looks every 200 ms, which bounds how late a
  // stop is noticed.
  std::thread watcher([&] {
    while (!stop && !http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    http->stop();
  });
  bool ok = http->listen_after_bind();
  // Listening can end without a stop request; setting the flag lets the watcher leave its loop, or
  // the join would hang.
  stop = true;
  watcher.join();
  return ok ? 0 : 1;
}

namespace {
// One worker loop: take a job, replay it, write the verdict. With once set it returns when no job
// is waiting; a database that is down does not count as that and is tried again.
int workOne(const Config& config, Store& store, std::atomic<bool>& stop, bool once) {
  char host[256] = "host";
  gethostname(host, sizeof host - 1);
  // Several loops can run in one process with the same host and process id, so random digits tell
  // their leases apart.
  std::string worker = fmt::format("{}:{}:{}", host, getpid(), accounts::newToken().substr(0, 8));
  verify::ReplaySetup setup{config.game, config.content, config.workDir, config.replayTimeout};
  std::cout << "shmup-server: worker " << worker << " replays with " << config.game << std::endl;
  while (!stop) {
    std::optional<Job> job;
    try {
      job = store.takeJob(worker, nowSeconds(), config.leaseSeconds);
    } catch (const DatabaseDown& e) {
      std::cerr << "shmup-server: worker: " << e.what() << std::endl;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      continue;
    }
    if (!job) {
      if (once) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      continue;
    }
    std::string why;
    // Moves the lease on while the replay runs, so a long replay is not handed to another worker.
    // It returns false when the service is stopping or when renewJob does.
    auto heartbeat = [&] {
      if (stop) return false;
      try {
        return store.renewJob(job->id, worker, nowSeconds() + config.leaseSeconds);
      } catch (const DatabaseDown&) {
        return true;  // the lease still runs; the verdict is written when the database is back
      }
    };
    auto verdict = verify::replay(setup, job->claim, heartbeat, &why);
    // Keeps a run that cannot be replayed from coming back forever. With maxAttempts at 3,
    // attempts 1 and 2 leave it to its lease, and the third turns the failure into a refusal.
    if (!verdict && job->attempts >= config.maxAttempts)
      verdict = "the replay could not be finished: " + why;
    if (!verdict) {
      // left to its lease: this worker or another takes it again when the lease runs out
      std::cerr << "shmup-server: run " << job->id << ": no verdict (" << why << ")" << std::endl;
      continue;
    }
    // Tries until the verdict is written, because losing it would mean replaying the run again.
    // When stopping, the verdict is dropped and the job is left to its lease.
    for (int tries = 0; !stop; ++tries) {
      try {
        // An empty verdict means verified; other text is the reason for refusing. A false result
        // means the job no longer belonged to this worker.
        bool mine = store.finishJob(job->id, worker, verdict->empty(), *verdict);
        std::cout << "shmup-server: run " << job->id << " "
                  << (!mine              ? "was taken over; verdict dropped"
                      : verdict->empty() ? "verified"
                                         : "refused: " + *verdict)
                  << std::endl;
        break;
      } catch (const DatabaseDown& e) {
        std::cerr << "shmup-server: worker: " << e.what() << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    }
  }
  return 0;
}

}  // namespace

// The calling thread is one of the workers, so jobs at 4 starts three threads more. They use
// config, store and stop by reference, so they are joined before this returns.
int work(const Config& config, Store& store, std::atomic<bool>& stop, bool once) {
  std::vector<std::thread> more;
  for (int i = 1; i < config.jobs; ++i)
    more.emplace_back([&] { workOne(config, store, stop, once); });
  int rc = workOne(config, store, stop, once);
  for (auto& t : more) t.join();
  return rc;
}

}  // namespace server
