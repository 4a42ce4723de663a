/// HouseAds: the ad service that needs no network. It keeps the banner and interstitial state
/// in a plain struct for the UI to draw (the UI calls click() when the player taps the
/// interstitial), and closes an interstitial on a click or after a few unscaled seconds.
#pragma once

#include "engine/ads/AdService.h"

#include <functional>

namespace engine {

/// What the UI draws.
struct AdState {
  bool initialised = false;
  bool bannerShown = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Smart;
  bool interstitialOpen = false;
  float interstitialElapsed = 0;  // unscaled seconds since it opened
  float interstitialDuration = 3;
  int creative = 0;  // which house ad to show; advances with every interstitial
};

class HouseAds : public AdService {
 public:
  void initialise() override;
  void showBanner(BannerPosition position, BannerSize size) override;
  void hideBanner() override;
  /// An interstitial asked for while one is open closes the open one first (its callback
  /// runs), so every callback runs exactly once.
  void showInterstitial(std::function<void()> onClosed) override;
  void step(float unscaledDt) override;

  /// The player tapped the interstitial: it closes now.
  void click();
  const AdState& state() const { return state_; }
  /// How long an interstitial stays open without a click.
  void setInterstitialDuration(float seconds) { state_.interstitialDuration = seconds; }

 private:
  void close();

  AdState state_;
  std::function<void()> onClosed_;
};

}  // namespace engine
