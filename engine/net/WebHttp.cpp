// The browser's client: each request goes through the page's fetch, whose answer arrives on
// the main thread between frames. An answer that arrives after its client is gone is dropped.
#include "engine/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_map>
#include <utility>

namespace engine::net {

namespace {
// What the answers of one client land in; alive while any of its requests is on its way.
struct Answers {
  // Set when the client is destroyed; landed() then discards the answer.
  bool closed = false;
  size_t pending = 0;
  std::unordered_map<uint64_t, HttpResponse> done;
};
// One request on its way, with what its headers point into.
struct Flight {
  // Shared with the client, so landed() can still reach it after the client is gone.
  std::shared_ptr<Answers> answers;
  uint64_t ticket = 0;
  std::string base;
  std::string authorization, contentType;
  // Names and values in turn, closed by a null pointer; they point into the strings above, so the
  // Flight must stay in place until it lands.
  std::vector<const char*> headers;
  std::string body;
};

// Both callbacks end here, and each frees its Flight. The error text follows from the status, so a
// 404 reads "HTTP 404" and only status 0 counts as no answer.
void landed(emscripten_fetch_t* fetch, bool failed) {
  auto* flight = static_cast<Flight*>(fetch->userData);
  HttpResponse r;
  r.status = failed && fetch->status == 0 ? 0 : fetch->status;
  if (fetch->data && fetch->numBytes > 0)
    r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  if (r.status == 0)
    r.error = "no answer from " + flight->base;
  else if (!r.ok())
    r.error = "HTTP " + std::to_string(r.status);
  // Closing releases the fetch and its data, so the status and body are copied out first.
  emscripten_fetch_close(fetch);
  --flight->answers->pending;
  if (!flight->answers->closed) flight->answers->done.emplace(flight->ticket, std::move(r));
  delete flight;
}
void succeeded(emscripten_fetch_t* fetch) { landed(fetch, false); }
void failed(emscripten_fetch_t* fetch) { landed(fetch, true); }
}  // namespace

struct HttpClient::Impl {
  std::string base;
  std::optional<BaseUrl> url;
  std::string badUrl;
  uint64_t next = 1;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

HttpClient::HttpClient(const std::string& baseUrl) : impl_(std::make_unique<Impl>()) {
  impl_->base = baseUrl;
  impl_->url = parseBaseUrl(baseUrl, &impl_->badUrl);
}

// Requests under way are not cancelled; each holds its own share of the answers and cleans up when
// it lands.
HttpClient::~HttpClient() { impl_->answers->closed = true; }

uint64_t HttpClient::send(HttpRequest request) {
  const uint64_t ticket = impl_->next++;
  std::string problem = impl_->url ? requestProblem(request) : impl_->badUrl;
  if (!problem.empty()) {
    HttpResponse refused;
    refused.error = std::move(problem);
    // A refusal can be taken at once and never counts as pending.
    impl_->answers->done.emplace(ticket, std::move(refused));
    return ticket;
  }
  // On the heap because the fetch outlives this call; landed() deletes it.
  auto* flight =
      new Flight{impl_->answers, ticket, impl_->base, {}, {}, {}, std::move(request.body)};
  flight->contentType = request.contentType;
  flight->headers = {"Content-Type", flight->contentType.c_str()};
  if (!request.bearer.empty()) {
    flight->authorization = "Bearer " + request.bearer;
    flight->headers.push_back("Authorization");
    flight->headers.push_back(flight->authorization.c_str());
  }
  flight->headers.push_back(nullptr);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The attributes were zeroed by the init call, so copying one byte less than the array holds
  // leaves the terminator in place.
  std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = flight->headers.data();
  // A GET goes out without its body, even if the request had one.
  if (request.method != "GET") {
    attr.requestData = flight->body.data();
    attr.requestDataSize = flight->body.size();
  }
  // Seconds to milliseconds: 2.5 becomes 2500, and the checked limit of 300 seconds keeps it at
  // 300000 or less.
  attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000);
  attr.userData = flight;
  attr.onsuccess = succeeded;
  attr.onerror = failed;
  // Counted before the fetch starts, so landed() never lowers an unsigned count that was not
  // raised.
  ++impl_->answers->pending;
  // The base text ends in the port and the path starts with "/", so they join without a doubled
  // slash.
  const std::string url = impl_->url->text() + request.path;
  emscripten_fetch(&attr, url.c_str());
  return ticket;
}

std::optional<HttpResponse> HttpClient::take(uint64_t ticket) {
  auto& done = impl_->answers->done;
  auto it = done.find(ticket);
  if (it == done.end()) return std::nullopt;
  HttpResponse r = std::move(it->second);
  // Erased once handed over, so a second call with the same ticket finds nothing.
  done.erase(it);
  return r;
}

size_t HttpClient::pending() const { return impl_->answers->pending; }
bool HttpClient::usable() const { return impl_->url.has_value(); }
const std::string& HttpClient::baseUrl() const { return impl_->base; }

}  // namespace engine::net
