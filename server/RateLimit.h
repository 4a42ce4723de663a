/// Counts attempts per key in a sliding window (sign-ins per name, per address), in this
/// process's memory: each server of several keeps its own count.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimit {
 public:
  RateLimit(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

  /// Counts one attempt for `key`; false (and the seconds to wait) when `limit` attempts were
  /// made within the window already. A limit of 0 lets everything through.
  bool take(const std::string& key, int* retryAfter) {
    if (limit_ <= 0) return true;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (++calls_ % 1024 == 0) sweep(now);
    auto& times = seen_[key];
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    if (int(times.size()) >= limit_) {
      auto wait = std::chrono::duration_cast<std::chrono::seconds>(times.front() + window_ - now);
      *retryAfter = int(wait.count()) + 1;
      return false;
    }
    times.push_back(now);
    return true;
  }

 private:
  // keys whose attempts all left the window are dropped, so the table does not grow forever
  void sweep(std::chrono::steady_clock::time_point now) {
    for (auto it = seen_.begin(); it != seen_.end();) {
      if (it->second.empty() || now - it->second.back() >= window_)
        it = seen_.erase(it);
      else
        ++it;
    }
  }

  int limit_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> seen_;
  uint64_t calls_ = 0;
};

}  // namespace server
