// The house ads drawn over the game and the taps they take.
#include "engine/ui/HouseAdsLayer.h"

#include "engine/ads/HouseAds.h"

#include <algorithm>

namespace engine::ui {

namespace {
Rect bannerRect(const AdState& s, vec2 screen) {
  glm::ivec2 e = bannerExtent(s.bannerSize, static_cast<int>(screen.x), static_cast<int>(screen.y));
  float x = (screen.x - static_cast<float>(e.x)) * 0.5f;
  float y = s.bannerPosition == BannerPosition::Bottom ? 0 : screen.y - static_cast<float>(e.y);
  return Rect::fromPosSize({x, y}, vec2(e));
}
}  // namespace

bool HouseAdsLayer::hitTest(vec2 position) {
  HouseAds* ads = HouseAds::shared();
  if (!ads) return false;
  const AdState& s = ads->state();
  return s.interstitialOpen || (s.bannerShown && bannerRect(s, screen_).contains(position));
}

bool HouseAdsLayer::blocks() const {
  HouseAds* ads = HouseAds::shared();
  return ads && ads->state().interstitialOpen;
}

void HouseAdsLayer::pointerDown(const PointerEvent&) {
  // the banner is the ad network's: a press on it only stops there
  if (HouseAds* ads = HouseAds::shared(); ads && ads->state().interstitialOpen) ads->click();
}

void HouseAdsLayer::draw(LayerDraw& d) {
  HouseAds* ads = HouseAds::shared();
  if (!ads) return;
  const AdState& s = ads->state();
  const HouseAdTexts& texts = houseAdTexts();
  vec2 screen = d.screen();
  if (s.bannerShown) {
    Rect b = bannerRect(s, screen);
    d.panel(b, {0.12f, 0.12f, 0.16f, 1});
    d.label(texts.banner, b, b.height() * 0.45f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  }
  if (s.interstitialOpen) {
    Rect full{{0, 0}, screen};
    d.panel(full, {0.05f, 0.05f, 0.08f, 0.94f});
    float size = std::min(screen.x, screen.y) * 0.08f;
    d.label(interstitialText(s.creative), full, size, {1, 1, 1, 1}, TextAlign::MiddleCenter);
    Rect hint{{0, screen.y * 0.1f}, {screen.x, screen.y * 0.2f}};
    d.label(texts.closeHint, hint, size * 0.5f, {0.8f, 0.8f, 0.8f, 1}, TextAlign::MiddleCenter);
  }
}

}  // namespace engine::ui
