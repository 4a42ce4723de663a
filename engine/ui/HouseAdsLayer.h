/// HouseAdsLayer: the house ads' look and their taps, as a layer above the game's pop-ups. The
/// interstitial covers the screen and a tap anywhere closes it; presses on the banner strip
/// never reach the game. It shows whatever house ads are the shared ad service, if any.
#pragma once

#include "engine/ui/ModalLayer.h"

#include <string>

namespace engine::ui {

class HouseAdsLayer final : public ModalLayer {
 public:
  /// Lays out on a screen of this size (the UI's own, which it keeps up to date).
  explicit HouseAdsLayer(const vec2& screen) : screen_(screen) {}

  bool hitTest(vec2 position) override;
  bool blocks() const override;
  void pointerDown(const PointerEvent& e) override;
  void draw(LayerDraw& d) override;

 private:
  const vec2& screen_;
  std::string banner_, line_, hint_;  // the texts in the player's language
};

}  // namespace engine::ui
