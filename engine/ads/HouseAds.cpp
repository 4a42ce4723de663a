// The shared ad service and the local house ads: state for the UI, timed and clicked closes.
#include "engine/ads/HouseAds.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
// Holds the one shared ad service and implements the house ads that stand in when no other is
// installed. Requests only log and change a plain state struct, which the UI reads to draw. An
// interstitial opens in showInterstitial and ends through close, reached from the timer in step,
// from a click or from a newer request. Two static slots share the service: one owns it, the other
// is a raw pointer set only when it was installed as house ads, so both must change together.
std::unique_ptr<AdService>& sharedSlot() {
  static std::unique_ptr<AdService> s;
  return s;
}
// the shared service when it is the house ads, known from how it was installed
HouseAds*& houseSlot() {
  static HouseAds* h = nullptr;
  return h;
}
HouseAdTexts& texts() {
  static HouseAdTexts t;
  return t;
}
}  // namespace

void setHouseAdTexts(HouseAdTexts t) { texts() = std::move(t); }
const HouseAdTexts& houseAdTexts() { return texts(); }

std::string_view interstitialText(int creative) {
  const auto& lines = texts().interstitials;
  int n = static_cast<int>(lines.size());
  if (n == 0) return {};
  return lines[static_cast<size_t>(((creative % n) + n) % n)];
}

std::string_view bannerPositionName(BannerPosition p) {
  return p == BannerPosition::Top ? "top" : "bottom";
}

std::string_view bannerSizeName(BannerSize s) {
  switch (s) {
    case BannerSize::Smart:
      return "smart";
    case BannerSize::Banner:
      return "320x50";
    case BannerSize::LargeBanner:
      return "320x100";
    case BannerSize::MediumRectangle:
      return "300x250";
    case BannerSize::FullBanner:
      return "468x60";
    case BannerSize::Leaderboard:
      return "728x90";
  }
  return "smart";
}

glm::ivec2 bannerExtent(BannerSize s, int w, int h) {
  switch (s) {
    case BannerSize::Smart:
      // Both limits are inclusive: a 720 pixel high screen gets 50, a 1280 one gets 90.
      return {w, h <= 400 ? 32 : (h <= 720 ? 50 : 90)};
    case BannerSize::Banner:
      return {320, 50};
    case BannerSize::LargeBanner:
      return {320, 100};
    case BannerSize::MediumRectangle:
      return {300, 250};
    case BannerSize::FullBanner:
      return {468, 60};
    case BannerSize::Leaderboard:
      return {728, 90};
  }
  return {w, 50};
}

AdService& AdService::shared() {
  auto& s = sharedSlot();
  // The argument's type picks the HouseAds overload, which also fills houseSlot; through the base
  // overload HouseAds::shared() would return null.
  if (!s) setShared(std::make_unique<HouseAds>());
  return *s;
}

void AdService::setShared(std::unique_ptr<AdService> service) {
  houseSlot() = nullptr;
  sharedSlot() = std::move(service);
}

void AdService::setShared(std::unique_ptr<HouseAds> service) {
  // Read before the move, which leaves `service` empty.
  HouseAds* h = service.get();
  sharedSlot() = std::move(service);
  houseSlot() = h;
}

HouseAds* HouseAds::shared() {
  // the default service is made on first use, as AdService::shared() does
  if (!sharedSlot()) AdService::shared();
  return houseSlot();
}

void AdsSystem::onPhase(Phase phase) {
  if (phase != Phase::AfterLateFrame) return;
  // Tests the slot rather than calling shared(), so stepping a world never creates a service by
  // itself.
  if (!sharedSlot()) return;
  sharedSlot()->step(world().clock().unscaledDeltaTime());
}

void HouseAds::initialise() {
  log::info("ads: initialise");
  state_.initialised = true;
}

void HouseAds::showBanner(BannerPosition position, BannerSize size) {
  log::info("ads: show banner {} {}", bannerPositionName(position), bannerSizeName(size));
  state_.bannerShown = true;
  state_.bannerPosition = position;
  state_.bannerSize = size;
}

void HouseAds::hideBanner() {
  log::info("ads: hide banner");
  state_.bannerShown = false;
}

void HouseAds::showInterstitial(std::function<void()> onClosed) {
  if (state_.interstitialOpen) close();
  log::info("ads: show interstitial");
  state_.interstitialOpen = true;
  state_.interstitialElapsed = 0;
  onClosed_ = std::move(onClosed);
  // the timeout needs a frame clock; make sure the world being played steps us
  if (World::exists()) World::current().system<AdsSystem>();
}

void HouseAds::step(float unscaledDt) {
  if (!state_.interstitialOpen) return;
  // A negative step counts as zero. With the default 3 seconds and steps of 0.5, the sixth step
  // closes it.
  state_.interstitialElapsed += std::max(unscaledDt, 0.f);
  if (state_.interstitialElapsed >= state_.interstitialDuration) close();
}

void HouseAds::click() {
  // A tap that arrives after the timeout does nothing, so the creative number does not advance
  // twice.
  if (state_.interstitialOpen) close();
}

void HouseAds::close() {
  // Cleared before the callback runs, so a showInterstitial made from inside it does not come back
  // into close().
  state_.interstitialOpen = false;
  ++state_.creative;
  log::info("ads: interstitial closed");
  // taken out first: the callback may ask for the next interstitial
  std::function<void()> cb = std::move(onClosed_);
  onClosed_ = nullptr;
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    log::error("ads: the interstitial's close callback failed: {}", e.what());
  }
}

}  // namespace engine
