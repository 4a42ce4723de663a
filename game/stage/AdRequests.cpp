// The stage's ad requests, handed to the engine's shared ad service.
#include "game/stage/AdRequests.h"

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Type.h"
#include "game/stage/ByName.h"

#include <string>

namespace shmup::ads {

void initialise() { engine::AdService::shared().initialise(); }

void showBanner() {
  engine::AdService::shared().showBanner(engine::BannerPosition::Bottom, engine::BannerSize::Smart);
}

void hideBanner() { engine::AdService::shared().hideBanner(); }

void showInterstitial(engine::Component& listener, std::string_view closedOperation) {
  // the listener's scene may have been reloaded by the time the interstitial closes
  engine::Ref<engine::Component> who(&listener);
  engine::AdService::shared().showInterstitial([who, op = std::string(closedOperation)] {
    engine::Component* c = who.get();
    if (c && !callByName(*c, op))
      engine::log::error("ads: {} on {} has no operation {} for the closed interstitial",
                         c->type().name, c->object().path(), op);
  });
}

}  // namespace shmup::ads
