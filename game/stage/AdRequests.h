/// The stage's four requests to the ad service. The game reads nothing back from it but the
/// interstitial's close callback, and never waits for it.
#pragma once

#include "engine/core/Ref.h"

#include <functional>

namespace shmup::ads {

void initialise();
void showBanner();  // at the bottom, smart size
void hideBanner();
/// Shows an interstitial; `closed` runs when it closes.
void showInterstitial(std::function<void()> closed);
/// The same, calling `closed` on `listener` if the listener still exists by then (its scene
/// may have been reloaded meanwhile).
template <class T>
void showInterstitial(T& listener, void (T::*closed)()) {
  showInterstitial([who = engine::Ref<T>(&listener), closed] {
    if (T* t = who.get()) (t->*closed)();
  });
}

}  // namespace shmup::ads
