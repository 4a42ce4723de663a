// The desktop's browser: the address goes to xdg-open as one argument by exec, no shell.
#include "engine/core/Log.h"
#include "engine/ui/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace engine::ui {

namespace {
std::vector<pid_t> g_openers;

void reapOpeners() {
  std::erase_if(g_openers, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
}
}  // namespace

bool openInBrowser(const std::string& address) {
  std::string arg(address);
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    log::error("open link: cannot start xdg-open for {}", address);
    return false;
  }
  // the opener may live as long as the browser: never wait for it, reap finished ones later
  g_openers.push_back(pid);
  reapOpeners();
  return true;
}

}  // namespace engine::ui
