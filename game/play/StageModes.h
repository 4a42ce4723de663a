/// The modes several rooms of the stage share: how the main weapon answers its button, how
/// the player steers, and whom a weapon harms.
#pragma once

#include "engine/reflect/Type.h"

#include <cstdint>

namespace shmup {

/// How the main weapon answers its button: always firing (the button does nothing), firing
/// while held, or charging while held and firing on release.
enum class FireButtonDown : int32_t { fireForever = 0, autofire = 1, chargeShot = 2 };
inline engine::EnumDesc describeEnum(FireButtonDown*) {
  return {{"fireForever", 0}, {"autofire", 1}, {"chargeShot", 2}};
}

/// How the player steers the ship.
enum class InputType : int32_t {
  Buttons = 0,
  MouseAndFollowTheTouch = 1,
  Accelerometer = 2,
  VirtulaButtons = 3
};
inline engine::EnumDesc describeEnum(InputType*) {
  return {
      {"Buttons", 0}, {"MouseAndFollowTheTouch", 1}, {"Accelerometer", 2}, {"VirtulaButtons", 3}};
}

/// Whom a weapon hurts.
enum class Harm : int32_t { enemy = 0, player = 1 };
inline engine::EnumDesc describeEnum(Harm*) { return {{"enemy", 0}, {"player", 1}}; }

}  // namespace shmup
