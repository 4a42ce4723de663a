// The engine's component types, registered before any content is read.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipFields.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::app {

void registerEngineTypes() {
  registerPhysicsTypes();
  registerRenderTypes();
  ui::registerUITypes();
  registerAnimTypes();
  registerAudioTypes();
  // clips that fade UI colours ("Text.color.a") read and write them without the heap
  registerClipField<&ui::Graphic::getColor, &ui::Graphic::setColor>("color");
}

}  // namespace engine::app
