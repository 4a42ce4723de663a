// The main of every test executable: tests run without a display or a sound card, whoever
// starts them (ctest, a developer, CI), unless the environment already says otherwise.
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

// The Mesa GL driver leaves a few small blocks allocated at exit; that is not ours to fix and
// would fail every test that draws. keepGlDriverLoaded() keeps the driver mapped so these match.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libubsan\nleak:_dri.so\nleak:gallium\nleak:EGL_mesa\nleak:libLLVM\nleak:libdbus\n";
}

namespace testsupport {
void keepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* n = info->dlpi_name;
        if (n && (std::strstr(n, "_dri.so") || std::strstr(n, "gallium") ||
                  std::strstr(n, "EGL_mesa") || std::strstr(n, "libLLVM")))
          dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace testsupport

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
