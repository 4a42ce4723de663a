/// Restart: reloads the whole stage scene from a button (every object made anew), unlike the
/// stage manager's restart in place, and shows an interstitial.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace shmup {

class Restart : public engine::Behaviour {
  ENGINE_COMPONENT(Restart, engine::Behaviour)
 public:
  void RestartGame();
  void InterstitialClosed();

 private:
  static void closed();
};

}  // namespace shmup
