// The scenery's component types, so scene files can name them.
#include "engine/reflect/TypeOf.h"
#include "game/rendering/Backdrop.h"
#include "game/rendering/Blast.h"
#include "game/rendering/CameraShake.h"
#include "game/rendering/Decals.h"
#include "game/rendering/Effects.h"
#include "game/rendering/Motion.h"
#include "game/rendering/Ocean.h"
#include "game/rendering/ScreenFlash.h"
#include "game/rendering/ShotPalette.h"

namespace shmup {

// Hands the component types to the engine's type registry one at a time, in a straight run of
// calls that keeps no state here and takes no decisions. Scene files look these types up by name,
// so this has to run before a scene that uses them is loaded. A new component needs its header
// included above as well as its own call here.
void registerRenderingTypes() {
  engine::registerType<Ocean>();
  // Declared in Ocean.h beside Ocean, so it has no include of its own.
  engine::registerType<OceanCamera>();
  engine::registerType<CausticsImageEffect>();
  engine::registerType<StarrySky>();
  engine::registerType<SkyBackdrop>();
  engine::registerType<PlanetRotate>();
  engine::registerType<DamageFX>();
  engine::registerType<ApplyDamage>();
  engine::registerType<AnimEven>();
  engine::registerType<Laser>();
  engine::registerType<LineRendererAnim>();
  engine::registerType<ShaderParameterSetter>();
  engine::registerType<ParticleAutoDestroy>();
  engine::registerType<particleCollisionCount>();
  engine::registerType<TriggerScript>();
  engine::registerType<PartcileObject>();
  engine::registerType<MGE_destroyThisTimed>();
  engine::registerType<CameraShake>();
  engine::registerType<Blast>();
  engine::registerType<ScreenFlash>();
  // It describes no fields; a scene only needs to hold one for onStart to apply the player's
  // palette choice.
  engine::registerType<ShotPalette>();
  engine::registerType<Done_Mover>();
  engine::registerType<Done_RandomRotator>();
  engine::registerType<moveRandom>();
  engine::registerType<Rotate>();
  engine::registerType<Rotate2>();
  engine::registerType<rotateLimit>();
  engine::registerType<NewBehaviourScript>();
  engine::registerType<NewBehaviourScriptForward>();
  engine::registerType<resetPosition>();
  engine::registerType<BouyancySimple>();
  engine::registerType<Door_script>();
  engine::registerType<yeild>();
}

}  // namespace shmup
