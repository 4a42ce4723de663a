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

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

template <class Work>
void killedWhere(Work&& work) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    auto killHere = [&] {
      char x = 1;
      if (::write(ready[1], &x, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    };
    work(killHere);
    ::_exit(5);  // it never reached the point it was to be killed at
  }
  ::close(ready[1]);
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace testsupport
