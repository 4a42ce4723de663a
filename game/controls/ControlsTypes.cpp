// The camera and touch controls' component types, so scene files can name them.
#include "engine/reflect/TypeOf.h"
#include "game/controls/CameraScroll.h"
#include "game/controls/MouseLook2.h"
#include "game/controls/MouseOrbitController.h"
#include "game/controls/StepButtons.h"
#include "game/controls/TouchGestures.h"

namespace shmup {

void registerControlsTypes() {
  engine::registerType<MouseLook2>();
  engine::registerType<MouseOrbitController>();
  engine::registerType<CameraScroll>();
  engine::registerType<PinchMove2>();
  engine::registerType<PinchMove3>();
  engine::registerType<PinchVerticalTranslation>();
  engine::registerType<TouchRotate>();
  engine::registerType<moveButton>();
  engine::registerType<rotateButton>();
}

}  // namespace shmup
