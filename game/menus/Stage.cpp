// A stage tile's highlight: set by a tap, cleared on every other tile.
#include "game/menus/Stage.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/StageController.h"

namespace shmup {

// Tracks a press on one stage tile and swaps its background sprite, caption colour and star colour
// between a lit and a default look. A press sets _isOn, sliding off clears it, and a release
// lights the tile if the flag still stands. ActiveSetting goes through the StageController's
// _Stage list to reset the tiles there, then lights this one.
void Stage::describe(engine::Describe<Stage>& d) {
  d.field("defultBg", &Stage::defultBg)
      .field("activeBg", &Stage::activeBg)
      .field("myText", &Stage::myText)
      .field("starImage", &Stage::starImage)
      .field("myStarDefultColor", &Stage::myStarDefultColor)
      .field("myImage", &Stage::myImage)
      .field("_StageController", &Stage::_StageController)
      .field("_isOn", &Stage::_isOn)
      .call("ActiveSetting", &Stage::ActiveSetting)
      .call("DefultSetting", &Stage::DefultSetting);
}

void Stage::onCreate() {
  if (engine::SceneObject* o = world().findWithTag("StageController"))
    _StageController = o->getComponent<StageController>();
  myImage = getComponent<engine::ui::Image>();
  if (starImage) myStarDefultColor = starImage->getColor();
}

void Stage::onPointerDown(const engine::PointerEvent&) { _isOn = true; }
void Stage::onPointerExit(const engine::PointerEvent&) { _isOn = false; }
void Stage::onPointerUp(const engine::PointerEvent&) {
  if (_isOn) ActiveSetting();
}

// The reset loop must run before the tile is lit: the list may hold this tile too, and resetting
// it afterwards would undo the highlight.
void Stage::ActiveSetting() {
  for (auto& tile : _StageController->_Stage)
    if (tile) tile->DefultSetting();
  myImage->setSprite(activeBg.get());
  myText->setColor({0, 0, 0, 1});
  if (starImage) starImage->setColor({0, 0, 0, 1});
}

void Stage::DefultSetting() {
  // a tile the stage table leaves hidden has never woken to take its image: it is taken here
  if (!myImage) myImage = getComponent<engine::ui::Image>();
  myImage->setSprite(defultBg.get());
  myText->setColor({1, 1, 1, 1});
  if (starImage) starImage->setColor(myStarDefultColor);
}

}  // namespace shmup
