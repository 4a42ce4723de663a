// The desktop's client: one thread of its own sends the queued requests in turn with
// cpp-httplib, so the frame only ever takes a lock to queue a request or take an answer.
#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace engine::net {

// Runs HTTP requests on a worker thread and keeps the answers until they are asked for. A request
// that passes the checks waits in the queue, is sent by the worker outside the lock, and its
// answer lands in the map of finished ones, keyed by ticket. A refused request goes straight to
// that map, so callers collect both kinds in the same way. The mutex guards the queue, the
// finished answers, the counters and the stop flag; the base URL's fields are set before the
// worker starts and only read afterwards.
struct HttpClient::Impl {
  std::string base;
  std::optional<BaseUrl> url;
  std::string badUrl;  // why the base URL cannot be used
  mutable std::mutex m;
  std::condition_variable wake;
  std::deque<std::pair<uint64_t, HttpRequest>> queue;
  std::unordered_map<uint64_t, HttpResponse> done;
  // Taken off the queue but not yet answered; pending() adds it to the queue's length.
  size_t inFlight = 0;
  uint64_t next = 1;
  bool stopping = false;
  std::thread worker;

  void run();
  HttpResponse perform(httplib::Client& client, const HttpRequest& r);
};

HttpResponse HttpClient::Impl::perform(httplib::Client& client, const HttpRequest& r) {
  // The timeout is split into whole seconds and microseconds: 2.5 gives 2 and 500000. It is set
  // for each job because one client serves them all.
  const auto seconds = static_cast<time_t>(r.timeoutSeconds);
  const auto micros = static_cast<time_t>((r.timeoutSeconds - static_cast<float>(seconds)) * 1e6f);
  client.set_connection_timeout(seconds, micros);
  client.set_read_timeout(seconds, micros);
  client.set_write_timeout(seconds, micros);
  httplib::Headers headers;
  if (!r.bearer.empty()) headers.emplace("Authorization", "Bearer " + r.bearer);
  httplib::Result res = [&] {
    if (r.method == "GET") return client.Get(r.path.c_str(), headers);
    if (r.method == "POST")
      return client.Post(r.path.c_str(), headers, r.body, r.contentType.c_str());
    if (r.method == "PUT")
      return client.Put(r.path.c_str(), headers, r.body, r.contentType.c_str());
    // Only DELETE is left here, since send() refuses methods outside the four.
    return client.Delete(r.path.c_str(), headers, r.body, r.contentType.c_str());
  }();
  HttpResponse out;
  if (!res) {
    out.error = "no answer from " + base + ": " + httplib::to_string(res.error());
    return out;
  }
  out.status = res->status;
  out.body = std::move(res->body);
  if (!out.ok()) out.error = "HTTP " + std::to_string(out.status);
  return out;
}

void HttpClient::Impl::run() {
  httplib::Client client(url->text());
  client.set_keep_alive(true);
  for (;;) {
    std::pair<uint64_t, HttpRequest> job;
    {
      std::unique_lock lock(m);
      wake.wait(lock, [&] { return stopping || !queue.empty(); });
      // Checked before the queue is touched, so jobs still waiting at shutdown are dropped.
      if (stopping) return;
      job = std::move(queue.front());
      queue.pop_front();
      ++inFlight;
    }
    // Runs without the lock, so send() and take() are not held up by the network.
    HttpResponse answer = perform(client, job.second);
    std::lock_guard lock(m);
    // The count and the answer change under one lock, so pending() never misses a request whose
    // answer is not there yet.
    --inFlight;
    done.emplace(job.first, std::move(answer));
  }
}

HttpClient::HttpClient(const std::string& baseUrl) : impl_(std::make_unique<Impl>()) {
  impl_->base = baseUrl;
  impl_->url = parseBaseUrl(baseUrl, &impl_->badUrl);
  // Started last, because run() reads the URL at once; a bad URL gets no thread.
  if (impl_->url) impl_->worker = std::thread([this] { impl_->run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(impl_->m);
    // Set under the lock, or the worker could check the flag, miss the notify and sleep on.
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
}

uint64_t HttpClient::send(HttpRequest request) {
  // A bad URL's reason is copied, so it can answer every later request too.
  std::string problem = impl_->url ? requestProblem(request) : impl_->badUrl;
  std::lock_guard lock(impl_->m);
  const uint64_t ticket = impl_->next++;
  if (!problem.empty()) {
    HttpResponse refused;
    refused.error = std::move(problem);
    impl_->done.emplace(ticket, std::move(refused));
    return ticket;
  }
  impl_->queue.emplace_back(ticket, std::move(request));
  impl_->wake.notify_one();
  return ticket;
}

std::optional<HttpResponse> HttpClient::take(uint64_t ticket) {
  std::lock_guard lock(impl_->m);
  auto it = impl_->done.find(ticket);
  if (it == impl_->done.end()) return std::nullopt;
  HttpResponse r = std::move(it->second);
  impl_->done.erase(it);
  return r;
}

size_t HttpClient::pending() const {
  std::lock_guard lock(impl_->m);
  return impl_->queue.size() + impl_->inFlight;
}

bool HttpClient::usable() const { return impl_->url.has_value(); }
const std::string& HttpClient::baseUrl() const { return impl_->base; }

}  // namespace engine::net
