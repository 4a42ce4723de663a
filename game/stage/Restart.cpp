// Reloading the active stage scene by name.
#include "game/stage/Restart.h"

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

#include <string>

namespace shmup {

void Restart::describe(engine::Describe<Restart>& d) {
  d.call("RestartGame", &Restart::RestartGame)
      .call("InterstitialClosed", &Restart::InterstitialClosed);
}

void Restart::RestartGame() {
  engine::Scenes& scenes = world().system<engine::Scenes>();
  // the reload happens at the end of the frame, so the name is copied before the scene goes
  std::string active = scenes.activeName();
  scenes.load(active);
  engine::Time::setTimeScale(1);
  // the reload destroys this component long before the interstitial closes, so the callback
  // holds nothing of the scene: the closing is logged whatever the scene has become
  engine::AdService::shared().showInterstitial([] { closed(); });
}

void Restart::InterstitialClosed() { closed(); }

void Restart::closed() { engine::log::info("Interstitial closed -> Resume Game "); }

}  // namespace shmup
