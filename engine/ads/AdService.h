/// AdService: the advertising requests the game makes (initialise, show or hide a banner, show
/// an interstitial with a close callback), behind one shared instance. The game never waits on
/// it and reads nothing back but the close callback; every request is written to the debug log
/// as an info line beginning "ads: ".
#pragma once

#include "engine/core/World.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace engine {

class HouseAds;

enum class BannerPosition { Top, Bottom };

/// "smart" spans the screen's width at a height chosen from the screen's height; the others
/// are the usual fixed sizes in device pixels.
enum class BannerSize { Smart, Banner, LargeBanner, MediumRectangle, FullBanner, Leaderboard };

std::string_view bannerPositionName(BannerPosition p);  // "top", "bottom"
std::string_view bannerSizeName(BannerSize s);          // "smart", "320x50", ...
/// The banner's width and height in pixels on a screen of the given size.
glm::ivec2 bannerExtent(BannerSize s, int screenWidth, int screenHeight);

class AdService {
 public:
  virtual ~AdService() = default;
  /// May be called any number of times (the game does at every stage start).
  virtual void initialise() = 0;
  virtual void showBanner(BannerPosition position, BannerSize size) = 0;
  virtual void hideBanner() = 0;
  /// `onClosed` runs exactly once, when the interstitial closes. Bind it through a Ref rather
  /// than a raw pointer: the scene that asked may have been reloaded by then.
  virtual void showInterstitial(std::function<void()> onClosed) = 0;
  /// Advances timed behaviour by unscaled seconds; AdsSystem calls it every frame.
  virtual void step(float /*unscaledDt*/) {}

  /// The service the game uses; house ads unless the app installed another.
  static AdService& shared();
  static void setShared(std::unique_ptr<AdService> service);
  /// The house ads as the shared service: the UI draws them and takes their taps.
  static void setShared(std::unique_ptr<HouseAds> service);
  static void setShared(std::nullptr_t) { setShared(std::unique_ptr<AdService>()); }
};

/// Steps the shared ad service once per frame on unscaled time, so an interstitial times out
/// while the game is paused too. The house ads make sure the current world has one.
class AdsSystem : public System {
 public:
  static constexpr int kOrder = order::kAds;
  void onPhase(Phase phase) override;
};

}  // namespace engine
