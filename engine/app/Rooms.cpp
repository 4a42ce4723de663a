// The engine's component types, registered before any content is read.
#include "engine/anim/AnimationSystem.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/ui/UISystem.h"

namespace engine::app {

void registerEngineTypes() {
  registerPhysicsTypes();
  registerRenderTypes();
  ui::registerUITypes();
  registerAnimTypes();
  registerAudioTypes();
}

}  // namespace engine::app
