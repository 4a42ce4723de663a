// The boss fight's starting volume.
#include "game/enemies/BossTrigger.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Boss.h"
#include "game/play/Stage.h"

namespace shmup {

// Registers with the stage hub at start; the first contact with an object tagged Player then hides
// the stage timer, activates the target boss and latches `triggered` until RestartPiece clears it.
void BossTrigger::describe(engine::Describe<BossTrigger>& d) {
  d.field("target", &BossTrigger::target).field("triggered", &BossTrigger::triggered);
}

void BossTrigger::onStart() {
  if (StageHub* stage = play::Stage::of(world()).hub())
    stage->AddPiece(PieceRole::bossTrigger, *this);
}

void BossTrigger::onTrigger(engine::Volume& other) {
  if (triggered || !other.object().compareTag("Player")) return;
  if (StageTimer* tm = play::Stage::of(world()).timer()) tm->HideTimer();
  if (Boss* boss = target.get()) boss->ActivateMe();
  // Set even when there is no timer or target, so the touch is spent either way.
  triggered = true;
}

void BossTrigger::RestartPiece() { triggered = false; }

}  // namespace shmup
