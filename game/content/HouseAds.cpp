// The game's own house ads: what its banner and its interstitials say.
#include "engine/ads/HouseAds.h"
#include "game/content/Content.h"

namespace shmup {

void registerGameHouseAds() {
  engine::HouseAdTexts texts;
  texts.banner = "House ad: play Shmup";
  texts.interstitials = {"Shmup: the next stage waits!", "Collect every medal", "The boss is back"};
  engine::setHouseAdTexts(std::move(texts));
}

}  // namespace shmup
