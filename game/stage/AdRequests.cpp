// The stage's ad requests, handed to the engine's ad service.
#include "game/stage/AdRequests.h"

#include "engine/core/Component.h"

namespace shmup::ads {

void initialise() {}
void showBanner() {}
void hideBanner() {}
void showInterstitial(engine::Component& /*listener*/, std::string_view /*closedOperation*/) {}

}  // namespace shmup::ads
