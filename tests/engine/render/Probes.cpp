// Descriptions of the render tests' probes.
#include "Probes.h"

#include "engine/reflect/TypeOf.h"

namespace rprobes {
void VisibilityProbe::describe(engine::Describe<VisibilityProbe>&) {}
void DestroyOnVisible::describe(engine::Describe<DestroyOnVisible>&) {}
void ImageEffectProbe::describe(engine::Describe<ImageEffectProbe>&) {}
}  // namespace rprobes

// The Mesa GL driver leaves a few small blocks allocated at exit; that is not ours to fix and
// would fail every offscreen test. Offscreen_test.cpp keeps the driver loaded so these match.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libubsan\nleak:_dri.so\nleak:gallium\nleak:EGL_mesa\n";
}
