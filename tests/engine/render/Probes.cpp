// Descriptions of the render tests' probes.
#include "Probes.h"

#include "engine/reflect/TypeOf.h"

namespace rprobes {
void VisibilityProbe::describe(engine::Describe<VisibilityProbe>&) {}
void DestroyOnVisible::describe(engine::Describe<DestroyOnVisible>&) {}
void ImageEffectProbe::describe(engine::Describe<ImageEffectProbe>&) {}
}  // namespace rprobes
