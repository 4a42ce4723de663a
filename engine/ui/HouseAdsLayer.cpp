// The house ads drawn over the game and the taps they take.
#include "engine/ui/HouseAdsLayer.h"

#include "engine/ads/HouseAds.h"
#include "engine/ui/Font.h"
#include "engine/ui/Strings.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
Rect bannerRect(const AdState& s, vec2 screen) {
  glm::ivec2 e = bannerExtent(s.bannerSize, static_cast<int>(screen.x), static_cast<int>(screen.y));
  float x = (screen.x - static_cast<float>(e.x)) * 0.5f;
  float y = s.bannerPosition == BannerPosition::Bottom ? 0 : screen.y - static_cast<float>(e.y);
  return Rect::fromPosSize({x, y}, vec2(e));
}

/// The largest size up to `size` at which every word of `text` fits `width`, so wrapping at
/// spaces keeps the line on a narrow (portrait) screen instead of running off both sides.
float sizeForWidth(std::string_view text, float width, float size) {
  const Font& f = Font::standard();
  float widest = 0;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find_first_of(" \n", begin);
    if (end == std::string_view::npos) end = text.size();
    widest = std::max(widest, f.measure(text.substr(begin, end - begin), size));
    begin = end + 1;
  }
  return widest > width ? size * width / widest : size;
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
  Strings& strings = Strings::shared();
  vec2 screen = d.screen();
  if (s.bannerShown) {
    Rect b = bannerRect(s, screen);
    d.panel(b, {0.12f, 0.12f, 0.16f, 1});
    // the strip keeps one line: a long one shrinks to the strip's width
    const float inner = b.width() - b.height() * 0.5f;
    float size = b.height() * 0.45f;
    strings.translate(texts.banner, banner_);
    if (const float wide = Font::standard().measure(banner_, size); wide > inner)
      size *= inner / wide;
    d.label(banner_, b, size, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  }
  if (s.interstitialOpen) {
    Rect full{{0, 0}, screen};
    d.panel(full, {0.05f, 0.05f, 0.08f, 0.94f});
    const float base = std::min(screen.x, screen.y) * 0.08f;
    strings.translate(interstitialText(s.creative), line_);
    const std::string_view line = line_;
    const float margin = screen.x * 0.08f;
    Rect box{{margin, screen.y * 0.3f}, {screen.x - margin, screen.y * 0.7f}};
    float size = sizeForWidth(line, box.width(), base);
    // a long text wraps; should its lines (one more than the unwrapped width asks, for the
    // breaks) still not fit the box's height, the size gives way
    const Font& f = Font::standard();
    const float lines = std::floor(f.measure(line, size) / box.width()) + 1;
    if (const float tall = lines * f.lineHeight(size); tall > box.height())
      size *= box.height() / tall;
    d.label(line, box, size, {1, 1, 1, 1}, TextAlign::MiddleCenter, true);
    Rect hint{{0, screen.y * 0.1f}, {screen.x, screen.y * 0.2f}};
    strings.translate(texts.closeHint, hint_);
    d.label(hint_, hint, base * 0.5f, {0.8f, 0.8f, 0.8f, 1}, TextAlign::MiddleCenter);
  }
}

}  // namespace engine::ui
