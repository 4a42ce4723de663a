// An enemy gun's blast rhythm, spreads, muzzle flash and shot sound.
#include "game/enemies/Emitter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/play/Stage.h"

namespace shmup {

// Steps a gun through a repeating cycle, once a frame: wait out the pause, open a blast, fire
// blastLeght shots, pause again. onFrame calls ShotBlast, which hands a due shot to SingleShot and
// a finished blast to BlastReset. The state between frames is blastOngoing, blastCount, nextShot
// and pauseCount, with both times on the stage clock. StartMe and EnableGunshot put the gun back
// at shot zero from outside the cycle.
void Emitter::describe(engine::Describe<Emitter>& d) {
  d.field("becomeActiveWhenOnScreen", &Emitter::becomeActiveWhenOnScreen)
      .field("playerEmitter", &Emitter::playerEmitter)
      .field("bullet", &Emitter::bullet)
      .field("shotWhiffFx", &Emitter::shotWhiffFx)
      .field("blastLeght", &Emitter::blastLeght)
      .field("blastCount", &Emitter::blastCount)
      .field("blastFrequency", &Emitter::blastFrequency)
      .field("nextShot", &Emitter::nextShot)
      .field("pauseBetweenBlasts", &Emitter::pauseBetweenBlasts)
      .field("pauseCount", &Emitter::pauseCount)
      .field("blastOngoing", &Emitter::blastOngoing)
      .field("canShot", &Emitter::canShot)
      .field("firstShotDelay", &Emitter::firstShotDelay)
      .field("blastOnlyOnce", &Emitter::blastOnlyOnce)
      .field("shotDispersion", &Emitter::shotDispersion)
      .field("shotDispersionAngle", &Emitter::shotDispersionAngle)
      .field("myAudioClip", &Emitter::myAudioClip)
      .field("shotAudioFx", &Emitter::shotAudioFx)
      .field("myAudioSource", &Emitter::myAudioSource)
      .call("StartMe", &Emitter::StartMe)
      .call("ShotBlast", &Emitter::ShotBlast)
      .call("BlastReset", &Emitter::BlastReset)
      .call("EnableGunshot", &Emitter::EnableGunshot)
      .call("ShotFx", &Emitter::ShotFx)
      .call("ShotFxOff", &Emitter::ShotFxOff);
}

namespace {
float stageClock() { return static_cast<float>(engine::Time::stageTime()); }
}  // namespace

void Emitter::onCreate() { myAudioSource = getComponent<engine::AudioSource>(); }

void Emitter::onStart() { StartMe(); }

void Emitter::StartMe() {
  // With firstShotDelay 2 at clock 10, nextShot is 12: the blast may open before that, but
  // ShotBlast fires nothing until the clock has passed 12.
  nextShot = canShot ? stageClock() + firstShotDelay : 0;
  blastOngoing = false;
  blastCount = 0;
}

void Emitter::onFrame() {
  if (!heldOffScreen_) ShotBlast();
}

void Emitter::ShotBlast() {
  if (!play::Stage::of(world()).playing() || !canShot) return;
  const float t = stageClock();
  if (blastOngoing) {
    if (t > nextShot) {
      // With blastLeght 3, shots go out at counts 0, 1 and 2. Count 3 ends the blast, and only one
      // blastFrequency after the last shot, because the reset waits for nextShot too.
      if (blastCount < blastLeght) {
        if (engine::SceneObject* shot = bullet.get()) SingleShot(*shot);
      } else {
        BlastReset();
      }
    }
  } else if (t > pauseCount) {
    blastOngoing = true;  // the blast's first shot comes on a later frame
  }
}

void Emitter::SingleShot(engine::SceneObject& thisBullet) {
  // Returning before blastCount and nextShot move keeps the gun's place in the blast.
  if (!object().activeSelf()) return;
  ShotFx();
  engine::Random& random = engine::Random::global();
  const engine::vec3 offset{random.range(-shotDispersion, shotDispersion), 0, 0};
  const float yaw = random.range(-shotDispersionAngle, shotDispersionAngle);
  // Multiplied on the right, the yaw turns about the gun's own up axis.
  const engine::quat rotation = node().rotation() * engine::angleAxis(yaw, engine::kUp);
  world().clone(thisBullet, node().position() + offset, rotation);
  blastCount += 1;
  // blastFrequency is an interval, not a rate: 0.2 means a shot at clock 5 allows the next one
  // after 5.2.
  nextShot = stageClock() + blastFrequency;
}

void Emitter::BlastReset() {
  if (blastOnlyOnce) {
    // blastCount stays full here, so switching the object back on is not enough: the next due
    // frame would end the blast again. StartMe or EnableGunshot has to clear the count first.
    object().setActive(false);
    return;
  }
  blastOngoing = false;
  nextShot = 0;
  blastCount = 0;
  pauseCount = stageClock() + pauseBetweenBlasts;
}

void Emitter::EnableGunshot(bool enableGunshot) {
  canShot = enableGunshot;
  // Opening the blast here skips the wait for pauseCount, though nextShot still holds back the
  // first shot.
  blastOngoing = true;
  blastCount = 0;
}

void Emitter::ShotFx() {
  if (engine::SceneObject* fx = shotWhiffFx.get()) {
    // one pending switch-off: rapid shots keep the flash on until 0.25 s after the last
    cancelInvoke("ShotFxOff");
    fx->setActive(true);
    invoke("ShotFxOff", 0.25f);
  }
  engine::AudioSource* source = myAudioSource.get();
  if (myAudioClip == MyAudioClip::Mute || !source) return;
  play::Stage& stage = play::Stage::of(world());
  engine::AudioClip* clip = nullptr;
  if (myAudioClip == MyAudioClip::Custom)
    clip = shotAudioFx.get();
  else if (StageHub* hub = stage.hub())
    clip = hub->hubEnemyShotSfx();
  if (clip) source->playOneShot(clip, stage.effectsVolume());
}

void Emitter::ShotFxOff() {
  if (engine::SceneObject* fx = shotWhiffFx.get()) fx->setActive(false);
}

void Emitter::onVisible() {
  if (becomeActiveWhenOnScreen) heldOffScreen_ = false;
}

void Emitter::onInvisible() {
  if (!playerEmitter) heldOffScreen_ = true;
}

}  // namespace shmup
