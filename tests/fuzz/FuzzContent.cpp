// Fuzz targets for the content files beside scenes: a material, a shader, an animation clip and
// the physics layer file. Any bytes end in the thing read or one ContentError, never a fault.
// One source, one target each: FUZZ_KIND picks which reader the bytes go to.
#include "engine/anim/AnimationClip.h"
#include "engine/app/App.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// a value read must be one a float holds: the readers refuse what is not finite
[[maybe_unused]] void finiteOrAbort(float v) {
  if (!std::isfinite(v)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    engine::app::registerEngineTypes();
    engine::content::setRoot(SHMUP_SOURCE_DIR "/content");  // real shaders and includes
    return true;
  }();
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
#if FUZZ_KIND == 1
    auto m = engine::Material::parse(text, "fuzz.json", "Fuzz");
    for (const engine::MaterialProperty& p : m->properties())
      for (int i = 0; i < 4; ++i) finiteOrAbort(p.value[i]);
#elif FUZZ_KIND == 2
    auto s = engine::Shader::parse("Fuzz", "fuzz.glsl", text);
    for (const engine::MaterialProperty& p : s->defaults)
      for (int i = 0; i < 4; ++i) finiteOrAbort(p.value[i]);
#elif FUZZ_KIND == 3
    engine::World world;
    engine::AnimationClip::fromJson("Fuzz", engine::parseJsonText(text, "fuzz.json"), "fuzz.json");
#elif FUZZ_KIND == 4
    auto m = engine::physics::LayerMatrix::parse(text, "physics.json");
    for (int i = 0; i < 3; ++i) finiteOrAbort(m.gravity[i]);
#else
#error "FUZZ_KIND names the reader: 1 material, 2 shader, 3 clip, 4 physics"
#endif
  } catch (const engine::ContentError&) {
  }
  return 0;
}
