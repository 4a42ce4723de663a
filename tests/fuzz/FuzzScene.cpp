// Fuzz target for the scene and template loader: any bytes, read as a content file and built
// asleep, must end in a built world or one ContentError, never in a fault of the process.
#include "engine/app/App.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    engine::app::registerEngineTypes();
    engine::content::setRoot(SHMUP_SOURCE_DIR "/content");  // real templates to refer to
    return true;
  }();
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (bool asTemplate : {false, true}) {
    engine::World world;
    try {
      engine::Json doc = engine::parseJsonText(text, "fuzz.json");
      engine::LoadOptions o;
      o.wake = false;
      o.asTemplate = asTemplate;
      engine::buildObjects(world, doc, "fuzz.json", o);
    } catch (const engine::ContentError&) {
    }
  }
  return 0;
}
