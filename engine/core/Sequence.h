/// Sequence: a timed sequence written as a C++20 coroutine. It suspends on
/// `co_await nextFrame()`, `co_await endOfFrame()`, `co_await seconds(s)` (scaled game time) or
/// `co_await realSeconds(s)` (unscaled), and may `co_await` another Sequence to run it to its end.
///
///   Sequence Flash() { setColour(white); co_await seconds(0.1f); setColour(normal); }
///   startSequence(Flash());
///
/// The world's SequenceRunner resumes it; stopping it, deactivating its object or destroying its
/// component ends it at its current wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include "engine/core/Coroutine.h"

namespace engine {

class SequenceRunner;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds };

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // frames come from a free list, so a warm game starts sequences without the heap
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    std::coroutine_handle<> continuation;  // the sequence awaiting this one
    uint32_t root = UINT32_MAX;            // the runner's entry this chain belongs to
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // awaiting a sequence runs it inside the awaiting one
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  Handle h_;
};

/// Identifies a started sequence; reads as stopped once it has ended.
struct SequenceHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool operator==(const SequenceHandle&) const = default;
};

struct Wait {
  WaitKind kind;
  double amount;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

inline Wait nextFrame() { return {WaitKind::NextFrame, 0}; }
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0}; }
inline Wait seconds(double s) { return {WaitKind::Seconds, s}; }
inline Wait realSeconds(double s) { return {WaitKind::RealSeconds, s}; }

}  // namespace engine
