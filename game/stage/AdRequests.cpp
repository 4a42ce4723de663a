// The stage's ad requests, handed to the engine's shared ad service.
#include "game/stage/AdRequests.h"

#include "engine/ads/AdService.h"

#include <utility>

namespace shmup::ads {

void initialise() { engine::AdService::shared().initialise(); }

void showBanner() {
  engine::AdService::shared().showBanner(engine::BannerPosition::Bottom, engine::BannerSize::Smart);
}

void hideBanner() { engine::AdService::shared().hideBanner(); }

void showInterstitial(std::function<void()> closed) {
  engine::AdService::shared().showInterstitial(std::move(closed));
}

}  // namespace shmup::ads
