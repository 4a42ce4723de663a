/// The stage's four requests to the ad service. The game reads nothing back from it but the
/// interstitial's close callback, and never waits for it.
#pragma once

#include "engine/core/Ref.h"

#include <string_view>

namespace engine {
class Component;
}

namespace shmup::ads {

void initialise();
void showBanner();  // at the bottom, smart size
void hideBanner();
/// Shows an interstitial; when it closes, the named operation of `listener` is called (if the
/// listener still exists by then).
void showInterstitial(engine::Component& listener, std::string_view closedOperation);

}  // namespace shmup::ads
