// The boss, mines, rotating parts, turrets and the other hostile scripts, so scene files and
// templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/enemies/BlasterBullet.h"
#include "game/enemies/BlasterWeapon.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossElement.h"
#include "game/enemies/BossTrigger.h"
#include "game/enemies/Canon.h"
#include "game/enemies/CheckIfVisible.h"
#include "game/enemies/EnemyFollowPlayer.h"
#include "game/enemies/EngineController.h"
#include "game/enemies/FollowPlayer.h"
#include "game/enemies/ManualLightBehavior.h"
#include "game/enemies/Mine.h"
#include "game/enemies/PlayerHealth.h"
#include "game/enemies/Rotation.h"
#include "game/enemies/StagePlayerTarget.h"
#include "game/enemies/TurnLeftRight.h"
#include "game/enemies/Turret.h"
#include "game/enemies/autoTarget.h"
#include "game/enemies/locateAttacker.h"
#include "game/enemies/shootDelay.h"

namespace shmup {

// Makes the hostile behaviours known to the engine's type registry, one template call per class.
// The calls pass no object and read no state of the stage; what each type exposes by name comes
// from its own describe function, such as the fields and callable methods listed for Mine or
// Rotation. A new script of this group needs its header included above and its own call in this
// function.
void registerHostileTypes() {
  engine::registerType<Boss>();
  engine::registerType<BossElement>();
  engine::registerType<BossTrigger>();
  engine::registerType<Mine>();
  engine::registerType<Rotation>();
  engine::registerType<CheckIfVisible>();
  engine::registerType<shootDelay>();
  engine::registerType<Turret>();
  // Works as a pair with Turret: it looks for a Turret on its own object and fills that turret's
  // empty target.
  engine::registerType<StagePlayerTarget>();
  engine::registerType<TurnLeftRight>();
  engine::registerType<Canon>();
  engine::registerType<autoTarget>();
  engine::registerType<locateAttacker>();
  engine::registerType<FollowPlayer>();
  engine::registerType<EnemyFollowPlayer>();
  engine::registerType<PlayerHealth>();
  engine::registerType<BlasterWeapon>();
  engine::registerType<BlasterBullet>();
  engine::registerType<ManualLightBehavior>();
  engine::registerType<EngineController>();
}

}  // namespace shmup
