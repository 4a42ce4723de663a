// The arsenal's main fire (modes, spread, levels, charge shot) and secondary fire (energy,
// selection, projectiles or a weapon that stays in the scene, the gauge flash).
#include "game/arsenal/Arsenal.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/play/Stage.h"

#include <fmt/format.h>
#include <glm/common.hpp>

namespace shmup {

using engine::Color;

void Arsenal::charging_shot::describe(engine::Describe<charging_shot>& d) {
  d.field("chargeBar", &charging_shot::chargeBar).field("bullet", &charging_shot::bullet);
}

void Arsenal::SecondayFire::describe(engine::Describe<SecondayFire>& d) {
  d.field("icon", &SecondayFire::icon)
      .field("sfx", &SecondayFire::sfx)
      .field("sfxLoop", &SecondayFire::sfxLoop)
      .field("energyCost", &SecondayFire::energyCost)
      .field("fireRate", &SecondayFire::fireRate)
      .field("shotModel", &SecondayFire::shotModel)
      .field("emitter", &SecondayFire::emitter)
      .field("bullet", &SecondayFire::bullet)
      .field("reusableWeapon", &SecondayFire::reusableWeapon);
}

// Running state such as nextFire, pulseTime and currentChargeLevel is described beside the
// settings, so a value given for one of them is the state the arsenal starts from. The call
// entries publish methods under the names that callers outside this class use, so those strings
// must stay in step with them.
void Arsenal::describe(engine::Describe<Arsenal>& d) {
  d.field("fireButtonDown", &Arsenal::fireButtonDown)
      .field("pressFire", &Arsenal::pressFire)
      .field("shot", &Arsenal::shot)
      .field("mainFireSfx", &Arsenal::mainFireSfx)
      .field("fireRate", &Arsenal::fireRate)
      .field("nextFire", &Arsenal::nextFire)
      .field("mainFireDispersion", &Arsenal::mainFireDispersion)
      .field("mainFireDispersionAngle", &Arsenal::mainFireDispersionAngle)
      .field("pressSecondaryFire", &Arsenal::pressSecondaryFire)
      .field("mainEmitters", &Arsenal::mainEmitters)
      .field("currentMainEmitterLevel", &Arsenal::currentMainEmitterLevel)
      .field("fullBarSpritePulseColor", &Arsenal::fullBarSpritePulseColor)
      .field("charging_unit", &Arsenal::charging_unit)
      .field("miniShot", &Arsenal::miniShot)
      .field("chargin_shot", &Arsenal::chargin_shot)
      .field("maxChargeBarValue", &Arsenal::maxChargeBarValue)
      .field("fullBarSprite", &Arsenal::fullBarSprite)
      .field("fullBarSpriteColor", &Arsenal::fullBarSpriteColor)
      .field("currentChargeLevel", &Arsenal::currentChargeLevel)
      .field("chargingShot", &Arsenal::chargingShot)
      .field("myAudioSource", &Arsenal::myAudioSource)
      .field("pulseTime", &Arsenal::pulseTime)
      .field("energyBar", &Arsenal::energyBar)
      .field("maxEnergyChargersForSecondayWeapon", &Arsenal::maxEnergyChargersForSecondayWeapon)
      .field("startEnergy", &Arsenal::startEnergy)
      .field("autoRefillEnergyRate", &Arsenal::autoRefillEnergyRate)
      .field("secondaryWeaponSelected", &Arsenal::secondaryWeaponSelected)
      .field("secondaryWeapons", &Arsenal::secondaryWeapons)
      .field("insufficientEnergyToShotColor", &Arsenal::insufficientEnergyToShotColor)
      .field("EnergyBarColor", &Arsenal::EnergyBarColor)
      .field("EnergyBarColorTarget", &Arsenal::EnergyBarColorTarget)
      .field("nextSecondaryFire", &Arsenal::nextSecondaryFire)
      .field("pulseOnce", &Arsenal::pulseOnce)
      .call("StartGUI", &Arsenal::StartGUI)
      .call("PressFire", &Arsenal::PressFire)
      .call("PressSecondaryFire", &Arsenal::PressSecondaryFire)
      .call("UpgradePrimaryFire", &Arsenal::UpgradePrimaryFire)
      .call("ResetChargeBar", &Arsenal::ResetChargeBar)
      .call("ChangeSecondaryWeapon", &Arsenal::ChangeSecondaryWeapon);
}

// Gives the text of the first problem found, or an empty string when there is none. An empty
// weapon list skips the selection test; with three weapons the selection must be 0 to 2, so 3 is
// reported.
std::string Arsenal::contentError() const {
  if (!secondaryWeapons.empty() &&
      (secondaryWeaponSelected < 0 ||
       secondaryWeaponSelected >= static_cast<int>(secondaryWeapons.size())))
    return fmt::format("secondaryWeaponSelected {} names no entry of secondaryWeapons (it has {})",
                       secondaryWeaponSelected, secondaryWeapons.size());
  for (size_t i = 0; i < secondaryWeapons.size(); ++i) {
    const SecondayFire& w = secondaryWeapons[i];
    // This model fires by raising readyTofire on an object that stays in the scene, so without
    // that object there is nothing to switch on.
    if (w.shotModel == ShotModel::enableTheSame && !w.reusableWeapon)
      return fmt::format("secondaryWeapons/{}: enableTheSame needs a reusableWeapon", i);
  }
  return {};
}

namespace {
// the fill image of a bar or gauge: the first child of the node's second child
engine::ui::Image* fillImageOf(engine::Component& widget) {
  // Each step is tested, so a widget with another child layout gives null, which StartGUI logs and
  // ResetChargeBar passes over.
  engine::Node* area = widget.node().child(1);
  engine::Node* fill = area ? area->child(0) : nullptr;
  return fill ? fill->object().getComponent<engine::ui::Image>() : nullptr;
}
}  // namespace

// The gauge's own value is the store of energy, with no second copy kept here; without a gauge the
// energy reads as 0.
float Arsenal::energy() const {
  engine::ui::Slider* s = energyBar.get();
  return s ? s->value() : 0.f;
}

// ---- main weapon ----

void Arsenal::StartGUI() {
  if (!chargin_shot.empty()) {
    // The parent of the first bar stands for the whole group of charge bars: it is shown in charge
    // mode and hidden in the others. If the first entry has no bar, the group is left as the scene
    // has it.
    if (engine::ui::Slider* first = chargin_shot.front().chargeBar.get()) {
      engine::Node* container = first->node().parent();
      if (fireButtonDown == FireButtonDown::chargeShot) {
        if (container) container->object().setActive(true);
        ResetChargeBar();
      } else if (container) {
        container->object().setActive(false);
      }
    }
  }
  if (engine::ui::Slider* gauge = energyBar.get()) {
    // The range goes in before the value, so that startEnergy is set against the new limits and
    // not the slider's earlier ones.
    gauge->setMinValue(0);
    gauge->setMaxValue(maxEnergyChargersForSecondayWeapon);
    gauge->setValue(startEnergy);
    if (engine::ui::Image* fill = fillImageOf(*gauge)) {
      EnergyBarColorTarget = fill;
      // This is the resting colour that PulseColorOnce mixes from and puts back when the flash
      // ends.
      EnergyBarColor = fill->color;
    } else {
      engine::log::warning(
          "{}: the energy gauge {} has no fill image (first child of its second child)",
          object().path(), gauge->object().path());
    }
  }
}

void Arsenal::PressFire(bool buttondown) {
  // In this mode MainFireStep does not read pressFire, so the button is ignored.
  if (fireButtonDown == FireButtonDown::fireForever) return;
  // The press is only stored here; MainFireStep acts on it in the next frame step, for as long as
  // it stays true.
  pressFire = buttondown;
}

void Arsenal::PressSecondaryFire(bool buttondown) { pressSecondaryFire = buttondown; }

void Arsenal::UpgradePrimaryFire() {
  // The cast to int matters for an empty list: the bound becomes -1 and the level stays put, where
  // unsigned arithmetic would wrap to a huge number. With three emitters the level stops at 2.
  if (currentMainEmitterLevel < static_cast<int>(mainEmitters.size()) - 1)
    ++currentMainEmitterLevel;
}

void Arsenal::ResetChargeBar() {
  currentChargeLevel = 0;
  chargingShot = false;
  for (size_t i = 0; i < chargin_shot.size(); ++i) {
    engine::ui::Slider* bar = chargin_shot[i].chargeBar.get();
    if (!bar) continue;
    bar->setMinValue(0);
    bar->setMaxValue(static_cast<float>(maxChargeBarValue));
    bar->setValue(0);
    // The first bar stays visible; FillChargeBar shows each later one when the bar before it is
    // full.
    if (i > 0) bar->object().setActive(false);
    if (i + 1 == chargin_shot.size()) {
      // The last bar's fill and its colour are looked up once, while no image is known; later
      // resets use them to undo the tint that FillChargeBar gives a full bar.
      if (!fullBarSprite) {
        if (engine::ui::Image* fill = fillImageOf(*bar)) {
          fullBarSprite = fill;
          fullBarSpriteColor = fill->color;
        }
      } else {
        fullBarSprite->color = fullBarSpriteColor;
      }
    }
  }
}

void Arsenal::onStart() {
  myAudioSource = getComponent<engine::AudioSource>();
  StartGUI();
  // A reusable weapon's own positive fireRate replaces the entry's, so the wait in
  // SecondaryFireStep follows the weapon. Zero or less keeps the entry's value.
  for (SecondayFire& w : secondaryWeapons)
    if (ReusableWeapon* rw = w.reusableWeapon.get(); rw && rw->fireRate > 0)
      w.fireRate = rw->fireRate;
  showSelectedIcon();
}

void Arsenal::showSelectedIcon() {
  // onStart calls this without checking the selection, so the range is tested here before it is
  // used as an index.
  if (secondaryWeaponSelected < 0 ||
      secondaryWeaponSelected >= static_cast<int>(secondaryWeapons.size()))
    return;
  StageHub* stage = play::Stage::of(world()).hub();
  if (!stage) return;
  if (engine::ui::Image* icon = stage->hubSecondaryWeaponIcon())
    icon->setSprite(secondaryWeapons[secondaryWeaponSelected].icon.get());
}

void Arsenal::onFrame() {
  MainFireStep();
  SecondaryFireStep();
}

void Arsenal::MainFireStep() {
  switch (fireButtonDown) {
    case FireButtonDown::fireForever:
      // Constant fire pauses while the secondary button is held, whether or not that weapon has
      // the energy to shoot.
      if (pressSecondaryFire || !play::Stage::of(world()).inputOn()) return;
      ShotWithMainFire();
      break;
    case FireButtonDown::autofire:
      if (pressFire) ShotWithMainFire();
      break;
    case FireButtonDown::chargeShot:
      // The release branch runs on each frame without a press; the chargingShot flag lets only the
      // first one after a charge fire.
      if (pressFire)
        FillChargeBar();
      else
        ReleaseChargeBar();
      break;
  }
}

void Arsenal::ShotWithMainFire() {
  float now = static_cast<float>(engine::Time::time());
  // fireRate is a delay, not a frequency: a shot at time 3.0 with fireRate 0.2 blocks the next
  // until the clock has passed 3.2.
  if (!(now > nextFire)) return;
  nextFire = now + fireRate;
  PlaySfx(mainFireSfx.get(), false);
  if (mainEmitters.empty()) return;
  // The level is a described field and may lie outside the list, so it is clamped; the empty list
  // has already returned, which keeps the upper bound at 0 or more.
  int level = glm::clamp(currentMainEmitterLevel, 0, static_cast<int>(mainEmitters.size()) - 1);
  PlayerEmitter* emitter = mainEmitters[level].get();
  engine::SceneObject* prototype = shot.get();
  if (!emitter || !prototype) return;
  engine::Random& rng = engine::Random::global();
  for (const engine::Ref<engine::Node>& point : emitter->spawnPoints) {
    // Each spawn point gets its own spread. Both numbers are drawn before the point is tested, so
    // an empty entry still uses two draws of the shared generator.
    float dx = rng.range(-mainFireDispersion, mainFireDispersion);
    float yaw = rng.range(-mainFireDispersionAngle, mainFireDispersionAngle);
    engine::Node* p = point.get();
    if (!p) continue;
    // The sideways offset is along the world's x axis, however the point is turned, while the yaw
    // is applied on top of the point's own rotation.
    world().clone(*prototype, p->position() + engine::vec3(dx, 0, 0),
                  p->rotation() * engine::angleAxis(yaw, engine::kUp));
  }
}

// Runs once a frame while the button is held. currentChargeLevel counts the full bars and is also
// the index of the one being filled. With two bars, a maximum of 100 and a charging_unit of 25,
// calls 1 to 4 fill the first bar, call 5 moves to level 1 and shows the second, calls 6 to 9 fill
// it and call 10 sets level 2.
void Arsenal::FillChargeBar() {
  chargingShot = true;
  int bars = static_cast<int>(chargin_shot.size());
  if (bars == 0) return;
  // The last bar is handled apart because the step at the end of this method would look up a bar
  // beyond the list. The equality test relies on the slider stopping at its maximum.
  if (currentChargeLevel == bars - 1) {
    engine::ui::Slider* last = chargin_shot[bars - 1].chargeBar.get();
    if (last && last->value() == static_cast<float>(maxChargeBarValue)) {
      if (engine::ui::Image* img = fullBarSprite.get())
        img->color = PulseColor(fullBarSpriteColor, fullBarSpritePulseColor);
      currentChargeLevel = bars;
    }
  }
  if (currentChargeLevel >= bars) return;
  engine::ui::Slider* bar = chargin_shot[currentChargeLevel].chargeBar.get();
  if (!bar) return;
  if (bar->value() < static_cast<float>(maxChargeBarValue)) {
    bar->setValue(bar->value() + charging_unit);
    return;
  }
  ++currentChargeLevel;
  if (engine::ui::Slider* next = chargin_shot[currentChargeLevel].chargeBar.get())
    next->object().setActive(true);
}

void Arsenal::ReleaseChargeBar() {
  if (!chargingShot) return;
  chargingShot = false;
  // Charged shots and the mini shot leave from the first spawn point of the first emitter,
  // whatever level UpgradePrimaryFire has reached.
  engine::Node* muzzle = nullptr;
  if (!mainEmitters.empty() && mainEmitters[0] && !mainEmitters[0]->spawnPoints.empty())
    muzzle = mainEmitters[0]->spawnPoints[0].get();
  engine::ui::Slider* first = chargin_shot.empty() ? nullptr : chargin_shot[0].chargeBar.get();
  // The level is a count, so level 2 fires entry 1, the highest full bar. With no full bar, a
  // first bar above 50 fires miniShot if there is one; 50 is a plain slider value, not a share of
  // maxChargeBarValue.
  if (currentChargeLevel > 0) {
    engine::SceneObject* b = chargin_shot[currentChargeLevel - 1].bullet.get();
    if (b && muzzle) world().clone(*b, muzzle->position(), muzzle->rotation());
  } else if (miniShot && first && first->value() > 50) {
    if (muzzle) world().clone(*miniShot, muzzle->position(), muzzle->rotation());
  } else {
    // A short tap ends here as an ordinary shot, which still has to respect the fireRate delay.
    ShotWithMainFire();
  }
  // The reset comes last because it clears the level and the bar value that the choice above
  // reads.
  ResetChargeBar();
}

Color Arsenal::PulseColor(Color startColor, Color endColor) {
  // The colour is taken from the current phase before the phase advances. At 2.5 a second a sweep
  // takes 0.4 seconds, then jumps back to startColor without fading. The charge bar and the energy
  // gauge share this one phase.
  Color result = glm::mix(startColor, endColor, glm::clamp(pulseTime, 0.f, 1.f));
  pulseTime += engine::Time::deltaTime() * 2.5f;
  if (pulseTime > 1) pulseTime = 0;
  return result;
}

void Arsenal::PlaySfx(engine::AudioClip* clip, bool loop) {
  engine::AudioSource* source = myAudioSource.get();
  // a looping shot sound asked for again while it plays goes on rather than restarting
  if (!clip || !source || clip == source->getClip()) return;
  source->loop = loop;
  if (!loop) {
    source->playOneShot(clip, play::Stage::of(world()).effectsVolume());
  } else {
    source->setClip(clip);
    source->play();
  }
}

void Arsenal::StopSfx() {
  engine::AudioSource* source = myAudioSource.get();
  // SecondaryFireStep calls this on each frame without a shot, so anything but a looping sound
  // returns at once and is left to play out.
  if (!source || !source->loop) return;
  source->stop();
  // Clearing the clip lets the same loop start again later; PlaySfx turns down a clip the source
  // already holds.
  source->setClip(nullptr);
  source->loop = false;
}

// ---- secondary weapon ----

void Arsenal::SecondaryFireStep() {
  engine::ui::Slider* gauge = energyBar.get();
  // The refill comes before the weapon checks, so energy grows even with no valid selection and
  // while firing. A rate of 5 over a 0.1 second frame adds 0.5.
  if (autoRefillEnergyRate > 0 && gauge)
    gauge->setValue(gauge->value() + autoRefillEnergyRate * engine::Time::deltaTime());
  if (secondaryWeaponSelected < 0 ||
      secondaryWeaponSelected >= static_cast<int>(secondaryWeapons.size()))
    return;
  SecondayFire& w = secondaryWeapons[secondaryWeaponSelected];
  float now = static_cast<float>(engine::Time::time());
  if (pressSecondaryFire && now > nextSecondaryFire) {
    float energyLeft = gauge ? gauge->value() : 0.f;
    // The comparison is strict: a cost of 10 needs more than 10 energy. Without a gauge no
    // secondary shot is fired.
    if (gauge && w.energyCost < energyLeft) {
      nextSecondaryFire = now + w.fireRate;
      gauge->setValue(energyLeft - w.energyCost);
      if (w.shotModel == ShotModel::shotOneNewEachTime) {
        PlayerEmitter* emitter = w.emitter.get();
        engine::SceneObject* prototype = w.bullet.get();
        if (emitter && prototype)
          for (const engine::Ref<engine::Node>& point : emitter->spawnPoints)
            if (engine::Node* p = point.get())
              world().clone(*prototype, p->position(), p->rotation());
      } else if (ReusableWeapon* rw = w.reusableWeapon.get()) {
        rw->readyTofire = true;
      }
      PlaySfx(w.sfx.get(), w.sfxLoop);
      return;  // the reusable weapon stays on for this frame
    }
    StopSfx();
    // A refused shot leaves nextSecondaryFire alone, so a held button tries again next frame;
    // pulseOnce keeps those tries from stacking flashes.
    if (!pulseOnce && EnergyBarColorTarget) startSequence(PulseColorOnce());
  } else {
    StopSfx();
  }
  // Reached on each step that did not pay for a shot, the wait between two shots included, so
  // holding the button does not by itself keep the weapon on.
  if (w.shotModel == ShotModel::enableTheSame)
    if (ReusableWeapon* rw = w.reusableWeapon.get()) rw->readyTofire = false;
}

void Arsenal::ChangeSecondaryWeapon(int32_t new_weapon) {
  // Choosing the current weapon again changes nothing, so it does not bring on the switching delay
  // either.
  if (new_weapon == secondaryWeaponSelected) return;
  if (new_weapon < 0 || new_weapon >= static_cast<int>(secondaryWeapons.size())) {
    engine::log::warning("{}: Arsenal has no secondary weapon {} (it has {})", object().path(),
                         new_weapon, secondaryWeapons.size());
    return;
  }
  if (secondaryWeaponSelected >= 0 &&
      secondaryWeaponSelected < static_cast<int>(secondaryWeapons.size())) {
    SecondayFire& old = secondaryWeapons[secondaryWeaponSelected];
    // The old weapon is switched off before the index moves, because SecondaryFireStep clears the
    // flag of the selected weapon only.
    if (old.shotModel == ShotModel::enableTheSame)
      if (ReusableWeapon* rw = old.reusableWeapon.get()) rw->readyTofire = false;
  }
  // The new weapon waits a quarter of a second, and this replaces what was left of the old one's
  // delay: a switch at 10.0 allows fire after 10.25.
  nextSecondaryFire = static_cast<float>(engine::Time::time()) + 0.25f;
  secondaryWeaponSelected = new_weapon;
  showSelectedIcon();
}

engine::Sequence Arsenal::PulseColorOnce() {
  if (pulseOnce) co_return;
  // Held true across the frames of the flash, so that a second sequence started meanwhile ends at
  // once.
  pulseOnce = true;
  for (;;) {
    // The image is fetched anew each frame because it may go away while the sequence waits; the
    // flash then ends without touching it.
    engine::ui::Image* img = EnergyBarColorTarget.get();
    if (!img) break;
    if (pulseTime < 1) img->color = PulseColor(EnergyBarColor, insufficientEnergyToShotColor);
    // checked outside the pulse step, so a phase left at 1 or more ends the flash instead of
    // holding it (and every later flash) for good
    if (pulseTime > 0.9f) {
      img->color = EnergyBarColor;
      break;
    }
    co_await engine::endOfFrame();
  }
  // Both ways out of the loop pass here, so a lost image does not block later flashes.
  pulseOnce = false;
}

}  // namespace shmup
