/// HttpClient: requests to one web service, sent off the frame. A request is queued and answered
/// later: the desktop sends it on a thread of its own, the browser through its fetch, so a frame
/// never waits on the network. The game asks for the answer by the ticket it was given, once a
/// frame or whenever it likes; an answer nobody takes is dropped with the client.
///
///   engine::net::HttpClient online("http://127.0.0.1:8080");
///   uint64_t t = online.send({.method = "POST", .path = "/v1/runs", .body = json, .bearer =
///   token});
///   ...
///   if (auto answer = online.take(t)) { if (answer->ok()) ...; else log(answer->error); }
///
/// The base URL is checked once: http:// or https://, a host, an optional port, nothing after
/// the path's first slash. Paths must start with "/" and hold no control bytes or spaces; a
/// request that breaks these is answered at once with status 0 and the reason, never sent.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string path;            // "/v1/health"; a query may follow
  std::string body;
  std::string contentType = "application/json";
  std::string bearer;  // sent as "Authorization: Bearer <bearer>" when not empty
  float timeoutSeconds = 10;
};

struct HttpResponse {
  /// The HTTP status; 0 when no answer came (refused, offline, timed out, or never sent).
  int status = 0;
  std::string body;
  /// Why there is no answer, or the reason a 4xx/5xx gave; empty on success.
  std::string error;
  bool ok() const { return status >= 200 && status < 300; }
  /// No answer at all: worth sending again later (a status, even an error, is an answer).
  bool offline() const { return status == 0; }
};

/// "https://host:port" split up, or nullopt with `why` set.
struct BaseUrl {
  bool tls = false;
  std::string host;
  int port = 0;
  std::string text() const;  // "http://127.0.0.1:8080"
};
std::optional<BaseUrl> parseBaseUrl(const std::string& url, std::string* why);

class HttpClient {
 public:
  /// A client for `baseUrl`; a bad URL is kept as the answer to every request.
  explicit HttpClient(const std::string& baseUrl);
  /// Waits for the request in flight (at most its timeout), drops the rest.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Queues a request; the ticket asks for its answer. Tickets start at 1 and never repeat.
  uint64_t send(HttpRequest request);
  /// The answer of `ticket` once it came, handed over once; nullopt while it is on its way (or
  /// for a ticket this client never gave or already handed over).
  std::optional<HttpResponse> take(uint64_t ticket);
  /// Requests queued or on their way.
  size_t pending() const;
  /// Whether the base URL was good.
  bool usable() const;
  const std::string& baseUrl() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

/// A request's problems before it is sent (empty when it may go): a method outside the four, a
/// path that does not start with "/" or holds spaces or control bytes, a bearer with bytes a
/// header may not carry.
std::string requestProblem(const HttpRequest& r);

}  // namespace engine::net
