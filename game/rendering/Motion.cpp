// The motion and ambience scripts: each one a few lines run from the engine's callbacks.
#include "game/rendering/Motion.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Body.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

namespace shmup {

using engine::vec3;

namespace {
float frameTime(const engine::Component& c) { return c.world().clock().deltaTime(); }
float gameTime(const engine::Component& c) { return static_cast<float>(c.world().clock().time()); }
}  // namespace

void Done_Mover::describe(engine::Describe<Done_Mover>& d) { d.field("speed", &Done_Mover::speed); }
void Done_Mover::onStart() {
  // The velocity is set once, along the heading at start, so turning the object later does not
  // bend its path. Without a body nothing happens.
  if (auto* b = getComponent<engine::Body>()) b->setVelocity(node().forward() * speed);
}

void Done_RandomRotator::describe(engine::Describe<Done_RandomRotator>& d) {
  d.field("tumble", &Done_RandomRotator::tumble);
}
void Done_RandomRotator::onStart() {
  // The random vector lies inside the unit sphere, so it gives both axis and rate, and tumble is
  // the upper limit of the spin, not its exact value.
  if (auto* b = getComponent<engine::Body>())
    b->setAngularVelocity(engine::Random::global().insideUnitSphere() * tumble);
}

void moveRandom::describe(engine::Describe<moveRandom>& d) {
  d.field("speed", &moveRandom::speed)
      .field("timeUpdate", &moveRandom::timeUpdate)
      .field("rb", &moveRandom::rb)
      .field("step", &moveRandom::step);
}
// The lookup replaces whatever was wired into rb, and the uses below test it because the object
// may have no body.
void moveRandom::onStart() { rb = getComponent<engine::Body>(); }
void moveRandom::onLateFrame() {
  const float dt = frameTime(*this);
  // With timeUpdate 2 and a steady frame of 0.02 s the threshold is 0.04: step reaches 0.02, then
  // 0.04, which is not above it, then 0.06, so the third frame re-rolls.
  step += dt;
  // the threshold scales with the frame time: a re-roll every timeUpdate + 1 frames
  if (step > timeUpdate * dt) {
    engine::Random& r = engine::Random::global();
    // Each axis is drawn on its own, so speed limits a single component; the whole velocity can
    // reach about 1.73 times speed.
    float x = r.range(-speed, speed), y = r.range(-speed, speed), z = r.range(-speed, speed);
    if (rb) rb->setVelocity(vec3(x, y, z));
    step = 0;
  }
}
// Without this the body would keep the last rolled velocity while nothing re-rolls it.
void moveRandom::onDisable() {
  if (rb) rb->setVelocity(vec3(0));
}

void Rotate::describe(engine::Describe<Rotate>&) {}
void Rotate::onFrame() { node().rotate(vec3(80, 0, 0) * frameTime(*this)); }

void Rotate2::describe(engine::Describe<Rotate2>&) {}
void Rotate2::onFrame() { node().rotate(vec3(0, 0, 80) * frameTime(*this)); }

void rotateLimit::describe(engine::Describe<rotateLimit>& d) {
  d.field("MinRange", &rotateLimit::MinRange).field("MaxRange", &rotateLimit::MaxRange);
}
void rotateLimit::onFrame() {
  vec3 e = node().localEulerAngles();
  // std::clamp is undefined when its lower bound exceeds the upper, so the upper is raised to at
  // least MinRange. A minimum of 30 with a maximum of 10 pins that axis to 30.
  for (int k = 0; k < 3; ++k)
    e[k] = std::clamp(e[k], MinRange[k], std::max(MinRange[k], MaxRange[k]));
  node().setLocalEulerAngles(e);
}

void NewBehaviourScript::describe(engine::Describe<NewBehaviourScript>& d) {
  d.field("movementSpeed", &NewBehaviourScript::movementSpeed);
}
void NewBehaviourScript::onFrame() {
  node().translate(vec3(0, -1, 0) * movementSpeed * frameTime(*this));
}

void NewBehaviourScriptForward::describe(engine::Describe<NewBehaviourScriptForward>& d) {
  d.field("movementSpeed", &NewBehaviourScriptForward::movementSpeed);
}
void NewBehaviourScriptForward::onFrame() {
  node().translate(vec3(0, 0, 1) * movementSpeed * frameTime(*this));
}

void resetPosition::describe(engine::Describe<resetPosition>& d) {
  d.field("position", &resetPosition::position).call("resetPos", &resetPosition::resetPos);
}
void resetPosition::resetPos() { node().setPosition(position); }

void BouyancySimple::describe(engine::Describe<BouyancySimple>& d) {
  d.field("frequencyMin", &BouyancySimple::frequencyMin)
      .field("frequencyMax", &BouyancySimple::frequencyMax)
      .field("magnitude", &BouyancySimple::magnitude)
      .field("randomInterval", &BouyancySimple::randomInterval);
}
void BouyancySimple::onStart() {
  // Drawn once per object, so several floats sharing the same settings bob at different rates.
  randomInterval = engine::Random::global().range(frequencyMin, frequencyMax);
}
void BouyancySimple::onFrame() {
  vec3 p = node().position();
  // The cosine is added to the current height, not to a stored rest height, so magnitude is the
  // largest step in one frame and movement from elsewhere is kept.
  p.y += std::cos(gameTime(*this) * randomInterval) * magnitude;
  node().setPosition(p);
}

void Door_script::describe(engine::Describe<Door_script>& d) {
  // Builds a getter and setter for one optional name. An absent name reads as an empty string,
  // while any write sets the optional, which is what fire tests.
  auto name = [](std::optional<std::string> Door_script::*m) {
    return std::make_pair([m](Door_script& s) { return (s.*m).value_or(std::string()); },
                          [m](Door_script& s, const std::string& v) { s.*m = v; });
  };
  auto enter = name(&Door_script::enterParameterName);
  auto exit = name(&Door_script::exitParameterName);
  d.field("audioClip", &Door_script::audioClip)
      .field("animator", &Door_script::animator)
      .property("enterParameterName", enter.first, enter.second)
      .property("exitParameterName", exit.first, exit.second);
}
void Door_script::onStart() {
  // An animator wired in the scene wins; the object's own is only a fallback.
  if (!animator) animator = getComponent<engine::Animator>();
  if (!animator) engine::log::error("No animator component on this script! ({})", object().name());
}
// Trigger and sound are independent: a door without an animator still plays its clip, and one
// without an audio source still animates.
void Door_script::fire(const std::optional<std::string>& parameter) {
  if (!parameter) return;
  if (animator) animator->SetTrigger(*parameter);
  if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(audioClip.ptr);
}
void Door_script::onTrigger(engine::Volume&) { fire(enterParameterName); }
void Door_script::onTriggerExit(engine::Volume&) { fire(exitParameterName); }

void yeild::describe(engine::Describe<yeild>& d) { d.field("duration", &yeild::duration); }
void yeild::onFrame() {
  // The cosine is shifted into 0 to 1. With duration 1 the intensity is 1 at time 0, 0.5 at 0.25
  // s, 0 at 0.5 s and back to 1 at 1 s. It reads the shared clock, so lights of equal duration
  // pulse together.
  if (auto* l = getComponent<engine::Light>())
    l->intensity = 0.5f * std::cos(6.28318530718f * gameTime(*this) / duration) + 0.5f;
}

}  // namespace shmup
