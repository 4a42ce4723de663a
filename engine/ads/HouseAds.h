/// HouseAds: the ad service that needs no network. It keeps the banner and interstitial state
/// in a plain struct for the UI to draw (the UI's house-ads layer calls click() when the player
/// taps the interstitial), and closes an interstitial on a click or after a few unscaled
/// seconds. What the ads say is set once by the game (setHouseAdTexts); the defaults name no game.
#pragma once

#include "engine/ads/AdService.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

/// The lines the house ads show: the banner's, one interstitial line after another (a new one
/// each time an interstitial closes), and the hint under the interstitial.
struct HouseAdTexts {
  std::string banner = "House ad";
  std::vector<std::string> interstitials{"House ad"};
  std::string closeHint = "Tap to close";
};
/// Replaces the texts (the game sets its own when it registers its content).
void setHouseAdTexts(HouseAdTexts texts);
const HouseAdTexts& houseAdTexts();
/// The interstitial line for a creative number; empty when there are none.
std::string_view interstitialText(int creative);

class HouseAds : public AdService {
 public:
  void initialise() override;
  void showBanner(BannerPosition position, BannerSize size) override;
  void hideBanner() override;
  /// An interstitial asked for while one is open closes the open one first (its callback
  /// runs), so every callback runs exactly once.
  void showInterstitial(std::function<void()> onClosed) override;
  void step(float unscaledDt) override;

  /// The house ads when they are the shared service (the default, or installed by the app);
  /// nullptr when another service is. The UI reads this instead of asking what the shared
  /// service is.
  static HouseAds* shared();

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
