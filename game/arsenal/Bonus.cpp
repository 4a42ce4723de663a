// Bonus pickups: the weighted deck, fixed and cycling display, collection by touch, shot or
// laser, and the effects on the ship.
#include "game/arsenal/Bonus.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Slider.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Weapon.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/Ship.h"
#include "game/play/Stage.h"

#include "engine/physics/BoxVolume.h"
#include "engine/physics/Volume.h"

#include <fmt/format.h>

#include <algorithm>

namespace shmup {

// Runs a pickup from its first showing to its removal. onStart builds a deck from the odds, then
// either draws one type from it or clones the avatars of all types and steps through them on a
// timer. Touches and shots arrive through onTrigger and OnContact, lasers through LaserHitMe, and
// both lead to GetBonus, which applies the effect and then calls DestroyMe or books it for the end
// of the pick sound. randomBonus and bonusTypologySelected must describe the same type, so each
// draw or step sets both. SelectBonus, which also serves restarts, clears the collected state so
// the pickup can pay again.
void Bonus::BonusType::describe(engine::Describe<BonusType>& d) {
  d.field("name", &BonusType::name)
      .field("typology", &BonusType::typology)
      .field("odds", &BonusType::odds)
      .field("Avatar", &BonusType::Avatar)
      .field("pickAudioFx", &BonusType::pickAudioFx);
}

void Bonus::onTrigger(engine::Volume& other) { OnContact(other.object()); }

// The names passed to invoke and cancelInvoke below match these call entries, so rename them
// together.
void Bonus::describe(engine::Describe<Bonus>& d) {
  d.field("triggerRequested", &Bonus::triggerRequested)
      .field("waitForDestroyMe", &Bonus::waitForDestroyMe)
      .field("changeBonusEachXSeconds", &Bonus::changeBonusEachXSeconds)
      .field("bonusAvatars", &Bonus::bonusAvatars)
      .field("bonuses", &Bonus::bonuses)
      .field("energy", &Bonus::energy)
      .field("myAudioSource", &Bonus::myAudioSource)
      .field("avatar", &Bonus::avatar)
      .field("myCollider", &Bonus::myCollider)
      .field("bonusDeck", &Bonus::bonusDeck)
      .field("randomBonus", &Bonus::randomBonus)
      .field("bonusTypologySelected", &Bonus::bonusTypologySelected)
      .call("SelectBonus", &Bonus::SelectBonus)
      .call("LaserHitMe", &Bonus::LaserHitMe)
      .call("RefreshBonus", &Bonus::RefreshBonus)
      .call("GetBonus", &Bonus::GetBonus)
      .call("DestroyMe", &Bonus::DestroyMe);
}

// Returns an empty string when the content is usable. A cycling pickup may have all odds at 0,
// because it steps through bonuses directly and not through the deck.
std::string Bonus::contentError() const {
  bool anyOdds = false;
  for (const BonusType& b : bonuses) anyOdds = anyOdds || b.odds > 0;
  bool cycling = changeBonusEachXSeconds > 0;
  if (cycling && bonuses.empty())
    return "bonuses is empty: a cycling pickup needs at least one type";
  // a fixed pickup draws at start, a permanent one again at every restart
  if (!anyOdds && (!cycling || getComponent<PermamentElementOnMap>()))
    return "the bonus deck is empty: no type in bonuses has odds above 0";
  return {};
}

void Bonus::onStart() {
  myAudioSource = getComponent<engine::AudioSource>();
  myCollider = getComponent<engine::BoxVolume>();
  if (!myCollider) myCollider = getComponent<engine::Volume>();
  // GetBonus refuses a negative index, so nothing can be collected until a type has been chosen.
  randomBonus = -1;
  // Built in cycling mode too, because a restart draws from the deck through SelectBonus whatever
  // the mode was.
  GenerateOddsDeck();
  if (changeBonusEachXSeconds > 0)
    GenerateAllAvaibleBonues();
  else
    SelectBonus();
  // Only the height is taken from the ship, which puts the pickup on the ship's level while it
  // keeps its x and z.
  if (engine::SceneObject* player = world().findWithTag("Player")) {
    engine::vec3 p = node().position();
    node().setPosition({p.x, player->node().position().y, p.z});
  }
  waitForDestroyMe = false;
}

// Adds each type's index as many times as its odds. Odds of 3, 0 and 1 give the deck 0, 0, 0, 2,
// so the first type comes up three times in four and the second never does.
void Bonus::GenerateOddsDeck() {
  bonusDeck.clear();
  for (size_t i = 0; i < bonuses.size(); ++i)
    for (int32_t k = 0; k < bonuses[i].odds; ++k) bonusDeck.push_back(static_cast<int32_t>(i));
}

void Bonus::setCollectable(bool on) {
  if (engine::Volume* v = myCollider.get()) v->setEnabled(on);
}

void Bonus::SelectBonus() {
  if (bonusDeck.empty()) {
    engine::log::error("{}: Bonus has nothing to draw: no type in bonuses has odds above 0",
                       object().path());
    return;
  }
  int pick = engine::Random::global().range(0, static_cast<int>(bonusDeck.size()));
  randomBonus = bonusDeck[pick];
  bonusTypologySelected = bonuses[randomBonus].typology;
  // the avatar shown so far goes: a cycling one waits hidden with the others, one cloned by an
  // earlier draw is gone for good; a new one is cloned for this draw
  if (engine::SceneObject* old = avatar.get()) {
    if (std::find(bonusAvatars.begin(), bonusAvatars.end(), avatar) != bonusAvatars.end())
      old->setActive(false);
    else
      world().destroy(*old);
  }
  // a cycling pickup restored before it was collected comes back in fixed mode too, rather
  // than cycling on under the drawn avatar
  cancelInvoke("RefreshBonus");
  if (engine::SceneObject* proto = bonuses[randomBonus].Avatar.get())
    avatar = &world().clone(*proto, node().position(), engine::quat(1, 0, 0, 0), &node());
  // DestroyMe only deactivates a permanent pickup and GetBonus switches its volume off, so a
  // redraw has to undo both.
  object().setActive(true);
  setCollectable(true);
  waitForDestroyMe = false;
  collected_ = false;
  // a restart within the pick sound, or within a laser's quarter second, must not take the
  // restored pickup away again
  cancelInvoke("DestroyMe");
  cancelInvoke("GetBonus");
}

void Bonus::GenerateAllAvaibleBonues() {
  bonusAvatars.clear();
  for (BonusType& b : bonuses) {
    engine::SceneObject* proto = b.Avatar.get();
    if (!proto) {
      // An empty entry keeps bonusAvatars aligned with bonuses, since one index serves both lists.
      bonusAvatars.emplace_back();
      continue;
    }
    engine::SceneObject& a =
        world().clone(*proto, node().position(), engine::quat(1, 0, 0, 0), &node());
    a.setActive(false);
    bonusAvatars.emplace_back(&a);
  }
  if (bonuses.empty()) return;
  // The starting type is drawn evenly from the list; odds play no part in cycling mode.
  randomBonus = engine::Random::global().range(0, static_cast<int>(bonuses.size()));
  bonusTypologySelected = bonuses[randomBonus].typology;
  avatar = bonusAvatars[randomBonus];
  if (avatar) avatar->setActive(true);
  invoke("RefreshBonus", changeBonusEachXSeconds);
}

void Bonus::RefreshBonus() {
  if (bonuses.empty() || bonusAvatars.size() != bonuses.size()) return;
  engine::quat rotation(1, 0, 0, 0);
  if (engine::SceneObject* a = avatar.get()) {
    // The outgoing avatar's rotation is handed to the next one, so the turn carries on across the
    // swap. After a type without an avatar it starts again from no rotation.
    a->setActive(false);
    rotation = a->node().rotation();
  }
  // Wraps at the end of the list: with three types, index 2 is followed by 0.
  randomBonus = (randomBonus + 1) % static_cast<int32_t>(bonuses.size());
  bonusTypologySelected = bonuses[randomBonus].typology;
  avatar = bonusAvatars[randomBonus];
  if (engine::SceneObject* a = avatar.get()) {
    a->node().setRotation(rotation);
    a->setActive(true);
  }
  // Each call books the next one, so the cycle runs until cancelInvoke breaks the chain.
  invoke("RefreshBonus", changeBonusEachXSeconds);
}

void Bonus::OnContact(engine::SceneObject& other) {
  if (triggerRequested == TriggerRequested::GrabMe) {
    if (other.compareTag("Player")) GetBonus();
  } else if (other.compareTag("Bullet")) {
    // The weapon may sit on a parent of the touching volume's object. Only shots that harm enemies
    // count, so enemy fire cannot collect the pickup.
    Weapon* w = other.getComponentInParent<Weapon>();
    if (w && w->harm == Harm::enemy) GetBonus();
  }
}

void Bonus::LaserHitMe() {
  if (triggerRequested != TriggerRequested::ShotMe || waitForDestroyMe) return;
  // Set before the delayed call, so a laser that keeps touching the pickup books a single GetBonus
  // and does not queue one per hit.
  waitForDestroyMe = true;
  invoke("GetBonus", 0.25f);
}

void Bonus::applyEffect() {
  engine::Node* player = play::Stage::of(world()).player();
  if (!player) {
    engine::log::warning("{}: Bonus collected with no player ship in the stage", object().path());
    return;
  }
  engine::SceneObject& ship = player->object();
  Arsenal* arsenal = ship.getComponent<Arsenal>();
  switch (bonusTypologySelected) {
    case BonusTypology::live:
      if (Ship* ps = ship.getComponent<Ship>()) ps->GainLives(1);
      break;
    case BonusTypology::energy:
      if (arsenal && arsenal->energyBar)
        arsenal->energyBar->setValue(arsenal->energyBar->value() + energy);
      break;
    case BonusTypology::upgradePrimaryFire:
      if (arsenal) arsenal->UpgradePrimaryFire();
      break;
    default:
      // Typologies from missile (4) upwards map to weapon indices by subtracting 4: missile
      // selects 0 and laserCannon (9) selects 5. The arsenal's secondaryWeapons list must follow
      // that order.
      if (arsenal) arsenal->ChangeSecondaryWeapon(static_cast<int32_t>(bonusTypologySelected) - 4);
      break;
  }
}

void Bonus::GetBonus() {
  if (collected_ || randomBonus < 0 || randomBonus >= static_cast<int32_t>(bonuses.size())) return;
  // Set before the effect is applied, so a second contact or a pending laser call returns at the
  // check above. Without a player ship the pickup is still used up, as applyEffect only logs a
  // warning.
  collected_ = true;
  applyEffect();
  setCollectable(false);
  if (engine::SceneObject* a = avatar.get()) a->setActive(false);
  // a collected pickup shows no further type while its pick sound plays
  cancelInvoke("RefreshBonus");
  // a stage without its pop-up content logs that once here; the pickup still goes away
  if (StageHub* stage = play::Stage::of(world()).hub())
    engine::guarded(*this, "GetBonus",
                    [&] { stage->ShowFloatingText(bonuses[randomBonus].name, node().position()); });
  engine::AudioSource* source = myAudioSource.get();
  engine::AudioClip* clip = bonuses[randomBonus].pickAudioFx.get();
  if (source && clip) {
    source->playOneShot(clip, play::Stage::of(world()).effectsVolume());
    // The object outlives its collection by the clip's length, because the audio source playing
    // the sound belongs to it.
    invoke("DestroyMe", clip->length());
  } else {
    DestroyMe();
  }
}

void Bonus::DestroyMe() {
  // Drops all pending calls, so none of them can act on a permanent pickup while it waits,
  // inactive, for its restart.
  cancelInvoke();
  if (getComponent<PermamentElementOnMap>())
    object().setActive(false);
  else
    world().destroy(object());
}

}  // namespace shmup
