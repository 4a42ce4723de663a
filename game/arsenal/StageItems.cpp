// The shop's items taken into a run and what each does there.
#include "game/arsenal/StageItems.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/ForceField.h"
#include "game/arsenal/PlayerEmitter.h"
#include "game/arsenal/ReusableWeapon.h"
#include "game/arsenal/Weapon.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Stage.h"
#include "game/play/Wallet.h"

#include <fmt/format.h>

namespace shmup {

using G = GlobalDefines;

// The run-time state (inRun, bombCarried, missilesUntil, nextMissile, taken) is described beside
// the tuning values, and TakeIntoStage is callable by name.
void StageItems::describe(engine::Describe<StageItems>& d) {
  d.field("shield", &StageItems::shield)
      .field("shieldSeconds", &StageItems::shieldSeconds)
      .field("laser", &StageItems::laser)
      .field("laserSeconds", &StageItems::laserSeconds)
      .field("missile", &StageItems::missile)
      .field("missilePods", &StageItems::missilePods)
      .field("missileSeconds", &StageItems::missileSeconds)
      .field("missileEvery", &StageItems::missileEvery)
      .field("extraTimeSeconds", &StageItems::extraTimeSeconds)
      .field("bombGraceSeconds", &StageItems::bombGraceSeconds)
      .field("bombFx", &StageItems::bombFx)
      .field("inRun", &StageItems::inRun)
      .field("bombCarried", &StageItems::bombCarried)
      .field("missilesUntil", &StageItems::missilesUntil)
      .field("nextMissile", &StageItems::nextMissile)
      .field("taken", &StageItems::taken)
      .call("TakeIntoStage", &StageItems::TakeIntoStage);
}

// Zero seconds passes, since it only makes an effect end at once; the first broken rule found is
// the one reported.
std::string StageItems::contentError() const {
  for (float s : {shieldSeconds, laserSeconds, missileSeconds, extraTimeSeconds})
    if (s < 0) return "an item's seconds must not be negative";
  // At zero, nextMissile would equal the current time after each volley, so fireMissiles would
  // launch on every frame.
  if (missileEvery <= 0) return "missileEvery must be above 0";
  return {};
}

// Polls the stage status each frame and turns its changes into one start and one end per run, with
// inRun remembering which side it is on.
void StageItems::onFrame() {
  const SceneStatus status = play::Stage::of(world()).status();
  if (status == SceneStatus::WaitingStart || status == SceneStatus::sceneEnd) {
    if (inRun) endRun();
    return;
  }
  // Any other status leaves the run untouched: inRun stays set, so coming back to Playing does not
  // take a second set of items.
  if (status != SceneStatus::Playing) return;
  if (!inRun) TakeIntoStage();
  fireMissiles();
}

// Resets what the last run left, then offers each held item to its effect. Setting inRun first
// keeps onFrame from calling this again during the same run.
void StageItems::TakeIntoStage() {
  inRun = true;
  taken.clear();
  bombCarried = false;
  // A negative value means no missiles are running; fireMissiles tests for it.
  missilesUntil = -1;
  const float now = static_cast<float>(engine::Time::stageTime());
  // true, and one is taken from the wallet, when the player holds the item and `use` could
  // put it to work in this stage
  auto take = [this](std::string_view item, auto&& use) {
    if (wallet::amount(Currency::item, item) < 1) return;
    // The effect starts before the wallet is charged, so an item the stage cannot use costs
    // nothing. A refused spend is only logged, and the effect goes on.
    if (!use()) return;
    taken.emplace_back(item);
    if (!wallet::spend(Currency::item, 1, item))
      engine::log::error("StageItems: the wallet refused to give up a {}", item);
  };
  take(G::ITEM_SHIELD, [&] {
    if (!shield) return false;
    shield->HoldOn(shieldSeconds);
    return true;
  });
  take(G::ITEM_LASER, [&] {
    if (!laser) return false;
    laser->HoldOn(laserSeconds);
    return true;
  });
  take(G::ITEM_MISSILES, [&] {
    if (!missile || !missilePods) return false;
    missilesUntil = now + missileSeconds;
    // Makes the first volley due at once, in the fireMissiles call that follows in onFrame.
    nextMissile = now;
    return true;
  });
  take(G::ITEM_POWER_UP, [&] {
    Arsenal* arsenal = getComponent<Arsenal>();
    // With fewer than two main emitters the item is kept.
    if (!arsenal || arsenal->mainEmitters.size() < 2) return false;
    arsenal->UpgradePrimaryFire();
    return true;
  });
  take(G::ITEM_EXTRA_TIME, [&] {
    StageTimer* timer = play::Stage::of(world()).timer();
    if (!timer || !timer->timerInUse()) return false;
    timer->GainTime(extraTimeSeconds, node().position());
    return true;
  });
  // the bomb is carried, and taken from the wallet only when it goes off
  if (wallet::amount(Currency::item, G::ITEM_BOMB) > 0) {
    // Only the flag is set here; AbsorbHit does the spending, so a run that ends without a hit
    // leaves the bomb in the wallet.
    bombCarried = true;
    taken.emplace_back(G::ITEM_BOMB);
  }
  if (taken.empty()) return;
  std::string names;
  for (const std::string& t : taken) names += (names.empty() ? "" : ", ") + t;
  engine::log::info("items taken into the stage: {}", names);
  if (StageHub* stage = play::Stage::of(world()).hub())
    stage->ShowFloatingText(names, node().position() + engine::vec3(0, 0, 2));
}

// Launches one volley whenever nextMissile is reached, until missilesUntil has passed. With the
// defaults, items taken at 5 s give a first volley at 5 s, then about one a second, and none after
// 25 s.
void StageItems::fireMissiles() {
  if (missilesUntil < 0) return;
  const float now = static_cast<float>(engine::Time::stageTime());
  if (now > missilesUntil) {
    missilesUntil = -1;
    return;
  }
  if (now < nextMissile) return;
  // Counted from this frame rather than from the due time, so a late frame shifts later volleys
  // instead of causing a burst to catch up.
  nextMissile = now + missileEvery;
  engine::SceneObject* prototype = missile.get();
  PlayerEmitter* pods = missilePods.get();
  if (!prototype || !pods) return;
  for (const engine::Ref<engine::Node>& point : pods->spawnPoints)
    if (engine::Node* p = point.get()) world().clone(*prototype, p->position(), p->rotation());
}

// Returns true only when the bomb was carried and paid for; on false nothing has been cleared and
// no grace is given.
bool StageItems::AbsorbHit() {
  if (!bombCarried) return false;
  // Cleared before the wallet is asked, so one run gets a single attempt even if the spend is
  // refused.
  bombCarried = false;
  // used up now, at the hit, so a run cut short afterwards cannot bring it back
  if (!wallet::spend(Currency::item, 1, G::ITEM_BOMB)) {
    engine::log::error("StageItems: the wallet holds no Bomb to set off");
    return false;
  }
  std::vector<engine::SceneObject*> shots;
  world().findAllWithTag(tags::kBullet, shots);
  int cleared = 0;
  for (engine::SceneObject* o : shots) {
    const Weapon* w = o->getComponent<Weapon>();
    // Harm names the side that gets hurt, so Harm::player picks enemy shots and leaves the
    // player's own bullets flying.
    if (!w || w->harm != Harm::player) continue;
    world().destroy(*o);
    ++cleared;
  }
  engine::log::info("bomb: {} enemy shots cleared, no life lost", cleared);
  if (bombFx) world().clone(*bombFx, node().position(), engine::quat(1, 0, 0, 0));
  if (StageHub* stage = play::Stage::of(world()).hub())
    stage->ShowFloatingText("BOMB!", node().position());
  if (Ship* ship = getComponent<Ship>()) ship->InvulnerableFor(bombGraceSeconds);
  return true;
}

// Stops the timed effects and drops an unused bomb without touching the wallet. The taken list
// stays until the next run clears it.
void StageItems::endRun() {
  inRun = false;
  bombCarried = false;
  missilesUntil = -1;
  if (shield) shield->EndHold();
  if (laser) laser->EndHold();
}

}  // namespace shmup
