/// killedWhere: runs `work` in a child process, which calls the `killHere` it is handed at the
/// point where it is to die; the parent then kills it with SIGKILL and reaps it. A child that
/// returns from `work` without reaching that point fails the test.
///
///   ASSERT_NO_FATAL_FAILURE(testsupport::killedWhere([&](auto& killHere) {
///     store.setAfterWrite([&](std::string_view) { killHere(); });
///     store.setInt("wallet.coins", 250);
///   }));
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace detail {
// Forks; the child runs `work(ready)`, which writes one byte to `ready` when the parent may
// start its count; the parent waits for that byte, then `micros`, then kills and reaps it.
template <class Work>
void killChild(Work&& work, long micros) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    work(ready[1]);
    ::_exit(5);  // it never reached the point it was to be killed at
  }
  ::close(ready[1]);
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  ::close(ready[0]);
  if (micros > 0) {
    const timespec wait{micros / 1000000, (micros % 1000000) * 1000};
    ::nanosleep(&wait, nullptr);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}
inline void signal(int fd) {
  char x = 1;
  if (::write(fd, &x, 1) != 1) ::_exit(3);
}
}  // namespace detail

template <class Work>
void killedWhere(Work&& work) {
  detail::killChild(
      [&](int ready) {
        auto killHere = [ready] {
          detail::signal(ready);
          for (;;) ::pause();
        };
        work(killHere);
      },
      0);
}

/// killedAfter: runs `work` in a child process, which calls the `started` it is handed and goes
/// on working; `micros` microseconds later the parent kills it with SIGKILL (anywhere in what
/// it does then) and reaps it.
template <class Work>
void killedAfter(Work&& work, long micros) {
  detail::killChild(
      [&](int ready) {
        auto started = [ready] { detail::signal(ready); };
        work(started);
      },
      micros);
}

}  // namespace testsupport
