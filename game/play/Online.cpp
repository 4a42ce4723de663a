// The online service from the game's side: the address, the sign-in and the token kept, the
// answers handed to their callers between frames.
#include "game/play/Online.h"

#include "engine/app/Options.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/reflect/Codec.h"
#include "engine/store/SaveStore.h"
#include "game/play/GlobalDefines.h"

#include <algorithm>
#include <utility>

namespace shmup::online {

namespace {
using G = GlobalDefines;

// A missing key reads as an empty string, so callers such as `signedIn()` test for emptiness
// instead of presence.
std::string keptString(std::string_view key) {
  engine::SaveStore& store = engine::SaveStore::shared();
  return store.hasKey(key) ? store.getString(key) : std::string();
}

// the password's bytes overwritten before its memory goes back
void wipe(std::string& s) {
  // Volatile writes can't be optimised away. A plain fill just before `clear()` could be dropped
  // as dead stores, leaving the password's bytes in memory.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}
}  // namespace

// Defined here, where HttpClient is complete: the header only forward declares it, and the
// `unique_ptr` member needs the full type to destroy it.
Online::Online() = default;
Online::~Online() = default;

void Online::onAttach() { reconnect(); }

// The command line's address wins over the kept one. It runs at attach only, so an address stored
// later takes effect at the next attach.
void Online::reconnect() {
  address_ = engine::app::current().server;
  if (address_.empty()) address_ = keptString(G::KEY_SETTING_SERVER);
  client_.reset();
  if (address_.empty()) return;
  client_ = std::make_unique<engine::net::HttpClient>(address_);
  // An unusable client stays in place, so `enabled()` tests both the pointer and `usable()`. The
  // address is parsed again only to get the reason for the log.
  if (!client_->usable()) {
    std::string why;
    engine::net::parseBaseUrl(address_, &why);
    engine::log::error("online: {}; playing on this device only", why);
  } else {
    engine::log::info("online: the service at {}", address_);
  }
}

bool Online::enabled() const { return client_ && client_->usable(); }

// Looks at the store alone, so it can be true while `enabled()` is false.
bool Online::signedIn() const { return !keptString(G::KEY_ONLINE_TOKEN).empty(); }
std::string Online::pilot() const { return keptString(G::KEY_ONLINE_PILOT); }

Answer Online::answerOf(const engine::net::HttpResponse& r) {
  Answer a;
  a.status = r.status;
  a.ok = r.ok();
  a.offline = r.offline();
  if (a.ok) return a;
  if (a.offline) {
    a.error = "The server cannot be reached";
    return a;
  }
  // the service says why in {"error": "..."}; anything else is told by its status
  engine::Json body = engine::Json::parse(r.body, nullptr, false);
  // The parse is told not to throw: a body that isn't JSON gives a discarded value, which is no
  // object. A 503 with an HTML page thus becomes "The server refused (503)".
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    a.error = body["error"].get<std::string>();
  else
    a.error = "The server refused (" + std::to_string(r.status) + ")";
  return a;
}

void Online::signIn(const std::string& name, std::string password, Account account,
                    std::function<void(const Answer&)> done) {
  // Without a usable client `done` runs inside this call, before it returns, with `offline` set
  // and `status` left at 0. Nothing is queued.
  if (!enabled()) {
    wipe(password);
    Answer a;
    a.offline = true;
    a.error = "No server is set";
    if (done) done(a);
    return;
  }
  engine::net::HttpRequest r;
  r.method = "POST";
  r.path = account == Account::New ? "/v1/accounts" : "/v1/sessions";
  r.body = engine::Json{{"name", name}, {"password", password}}.dump();
  wipe(password);
  const uint64_t ticket = client_->send(std::move(r));
  // The ticket ties this callback to its answer in `onPhase`. It captures `done` but not `this`,
  // which it can do because `answerOf` is static.
  waiting_.push_back({ticket, [done = std::move(done)](const engine::net::HttpResponse& res) {
                        Answer a = answerOf(res);
                        if (a.ok) {
                          engine::Json body = engine::Json::parse(res.body, nullptr, false);
                          // Both fields are checked before anything is stored, because
                          // `get<std::string>()` throws on a value of another type.
                          const bool good = body.is_object() && body.contains("token") &&
                                            body["token"].is_string() && body.contains("name") &&
                                            body["name"].is_string();
                          if (!good) {
                            // A success whose body lacks the token or name is turned into a
                            // failure; `status` still holds the code received.
                            a.ok = false;
                            a.error = "The server's answer does not read";
                          } else {
                            engine::SaveStore& store = engine::SaveStore::shared();
                            // The batch commits the token and the name together, so they belong to
                            // the same sign-in.
                            engine::SaveStore::Batch batch(store);
                            store.setString(G::KEY_ONLINE_TOKEN, body["token"].get<std::string>());
                            store.setString(G::KEY_ONLINE_PILOT, body["name"].get<std::string>());
                            batch.commit();
                            engine::log::info("online: signed in as {}",
                                              body["name"].get<std::string>());
                          }
                        }
                        if (done) done(a);
                      }});
}

void Online::signOut() {
  // Read before the key is deleted, since the request below needs it as its bearer. The pilot's
  // name is left in the store, so `pilot()` still answers after a sign-out.
  const std::string token = keptString(G::KEY_ONLINE_TOKEN);
  engine::SaveStore& store = engine::SaveStore::shared();
  store.deleteKey(G::KEY_ONLINE_TOKEN);
  if (!enabled() || token.empty()) return;
  engine::net::HttpRequest r;
  r.method = "DELETE";
  r.path = "/v1/sessions";
  r.bearer = token;
  client_->send(std::move(r));  // its answer changes nothing here
}

void Online::onPhase(engine::Phase phase) {
  if (phase != engine::Phase::AfterFrame || waiting_.empty() || !client_) return;
  // answers are taken first, callbacks run after: a callback may send a new request
  std::vector<
      std::pair<engine::net::HttpResponse, std::function<void(const engine::net::HttpResponse&)>>>
      landed;
  // The predicate does work as well as choosing: it takes each landed answer and moves its
  // callback out before the entry is erased. Entries with no answer yet stay for a later frame.
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [&](Waiting& w) {
                                  auto r = client_->take(w.ticket);
                                  if (!r) return false;
                                  landed.emplace_back(std::move(*r), std::move(w.then));
                                  return true;
                                }),
                 waiting_.end());
  // By now `waiting_` is whole again, so a callback that calls `signIn` can push to it without
  // upsetting the walk above.
  for (auto& [response, then] : landed) then(response);
}

void Online::onDetach() {
  // Dropped without being run: a sign-in still under way at detach never calls its `done`.
  waiting_.clear();  // callbacks refer into this world
  client_.reset();
}

}  // namespace shmup::online
