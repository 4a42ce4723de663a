// The engine's component types, registered before any content is read.
#include "engine/app/App.h"

namespace engine::app {

void registerEngineTypes() {}

}  // namespace engine::app
