// The coroutine types the engine writes over the compiler's builtins for libraries without
// <coroutine>: driven here on frames the native compiler made.
#include "engine/core/Coroutine.h"

#include <gtest/gtest.h>

namespace {

struct Steps {
  struct promise_type {
    Steps get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Steps count(int* step) {
  *step = 1;
  co_await std::suspend_always{};
  *step = 2;
}

TEST(OwnCoroutineTypes, ResumeAndFinishAFrameTheCompilerMade) {
  int step = 0;
  Steps s = count(&step);
  using Own = engine::coro::coroutine_handle<Steps::promise_type>;
  Own h = Own::from_address(s.handle.address());
  EXPECT_EQ(&h.promise(), &s.handle.promise());
  EXPECT_EQ(Own::from_promise(s.handle.promise()).address(), s.handle.address());
  EXPECT_FALSE(h.done());
  h.resume();
  EXPECT_EQ(step, 1);
  engine::coro::coroutine_handle<> untyped = h;
  untyped.resume();
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(untyped.done());
  EXPECT_TRUE(untyped == h);
  h.destroy();
}

TEST(OwnCoroutineTypes, TheNoopCoroutineNeverEndsAndResumesHarmlessly) {
  auto noop = engine::coro::noop_coroutine();
  EXPECT_TRUE(static_cast<bool>(noop));
  EXPECT_FALSE(noop.done());
  noop.resume();
  // handed on as a plain handle (as a final awaiter does), it goes through the frame itself
  engine::coro::coroutine_handle<> plain = noop;
  plain.resume();
  EXPECT_FALSE(plain.done());
  EXPECT_EQ(plain.address(), engine::coro::noop_coroutine().address());
  EXPECT_FALSE(engine::coro::suspend_always{}.await_ready());
  EXPECT_TRUE(engine::coro::suspend_never{}.await_ready());
}

}  // namespace
