/// Online: the game's side of the online service. The service's address comes from `--server`
/// (else the kept setting); without one the game plays on this device alone. A sign-in sends
/// the pilot name and password once, keeps the session token the service gives (the password
/// is never stored or logged) and the pilot's name; answers arrive on a later frame, never
/// holding one up.
///
///   auto& online = world.system<online::Online>();
///   if (online.enabled())
///     online.signIn(name, std::move(password), online::Account::Existing,
///                   [who = Ref<Component>(this)](const online::Answer& a) { if (who) ...; });
#pragma once

#include "engine/core/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {
class HttpClient;
struct HttpResponse;
}  // namespace engine::net

namespace shmup::online {

/// What became of a request: `ok`, or why not in words a player can read.
struct Answer {
  bool ok = false;
  /// No answer came at all (offline, the service down): the game goes on on this device.
  bool offline = false;
  int status = 0;
  std::string error;
};

enum class Account { Existing, New };

class Online : public engine::System {
 public:
  static constexpr int kOrder = 600;  // after the frame's own work: answers land for the next
  Online();
  ~Online() override;

  /// A service address is set (the command line's, else the kept setting).
  bool enabled() const;
  const std::string& address() const { return address_; }
  /// Signed in: a token is kept (it may have expired; the service then says so).
  bool signedIn() const;
  std::string pilot() const;

  /// Signs in (Existing) or registers (New) with the service; `done` runs on a later frame.
  /// The password is moved in, sent once and then wiped.
  void signIn(const std::string& name, std::string password, Account account,
              std::function<void(const Answer&)> done);
  /// Forgets the token here and ends the session there (whatever it answers).
  void signOut();

  /// Requests still waiting for their answer.
  size_t waiting() const { return waiting_.size(); }

  void onAttach() override;
  void onPhase(engine::Phase phase) override;
  void onDetach() override;

 private:
  void reconnect();
  static Answer answerOf(const engine::net::HttpResponse& r);
  std::string address_;
  std::unique_ptr<engine::net::HttpClient> client_;
  struct Waiting {
    uint64_t ticket;
    std::function<void(const engine::net::HttpResponse&)> then;
  };
  std::vector<Waiting> waiting_;
};

}  // namespace shmup::online
