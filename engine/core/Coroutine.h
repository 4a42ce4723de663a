/// Coroutine: the coroutine types the engine's sequences are written with. Where the standard
/// library has <coroutine> they are its own; where it has not (libc++ 13, as the web toolchain
/// ships it), `engine::coro` gives the same few types over the compiler's coroutine builtins and
/// they are named in std, where the compiler looks them up. Include this, never <coroutine>.
#pragma once

#include <cstddef>

#if __has_include(<coroutine>)
#include <coroutine>
#endif

namespace engine::coro {

template <class R, class... Args>
struct coroutine_traits {
  using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(std::nullptr_t) noexcept {}
  static constexpr coroutine_handle from_address(void* a) noexcept {
    coroutine_handle h;
    h.frame_ = a;
    return h;
  }
  constexpr void* address() const noexcept { return frame_; }
  constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
  bool done() const { return __builtin_coro_done(frame_); }
  void operator()() const { resume(); }
  void resume() const { __builtin_coro_resume(frame_); }
  void destroy() const { __builtin_coro_destroy(frame_); }
  friend constexpr bool operator==(coroutine_handle a, coroutine_handle b) noexcept {
    return a.frame_ == b.frame_;
  }

 protected:
  void* frame_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(std::nullptr_t) noexcept {}
  static coroutine_handle from_promise(Promise& p) noexcept {
    coroutine_handle h;
    h.frame_ = __builtin_coro_promise(reinterpret_cast<char*>(&p), alignof(Promise), true);
    return h;
  }
  static constexpr coroutine_handle from_address(void* a) noexcept {
    coroutine_handle h;
    h.frame_ = a;
    return h;
  }
  Promise& promise() const {
    return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
  }
};

struct noop_coroutine_promise {};

// Both compilers lay a frame out as its resume and destroy functions first, so a static frame
// whose two functions do nothing is a coroutine that never ends and may be resumed any time.
struct NoopFrame {
  void (*resume)(void*) = [](void*) {};
  void (*destroy)(void*) = [](void*) {};
  noop_coroutine_promise promise;
};
inline NoopFrame noopFrame;

template <>
struct coroutine_handle<noop_coroutine_promise> : coroutine_handle<void> {
  constexpr explicit operator bool() const noexcept { return true; }
  constexpr bool done() const noexcept { return false; }
  void operator()() const noexcept {}
  void resume() const noexcept {}
  void destroy() const noexcept {}
  noop_coroutine_promise& promise() const noexcept { return noopFrame.promise; }

 private:
  friend coroutine_handle noop_coroutine() noexcept;
  coroutine_handle() noexcept { frame_ = &noopFrame; }
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;
inline noop_coroutine_handle noop_coroutine() noexcept { return noop_coroutine_handle(); }

struct suspend_always {
  constexpr bool await_ready() const noexcept { return false; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};
struct suspend_never {
  constexpr bool await_ready() const noexcept { return true; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};

}  // namespace engine::coro

#if !__has_include(<coroutine>)
namespace std {
using engine::coro::coroutine_handle;
using engine::coro::coroutine_traits;
using engine::coro::noop_coroutine;
using engine::coro::noop_coroutine_handle;
using engine::coro::noop_coroutine_promise;
using engine::coro::suspend_always;
using engine::coro::suspend_never;
}  // namespace std
#endif
