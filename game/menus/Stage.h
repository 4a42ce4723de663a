/// Stage: one tile of the stage-select screen. A tap (a press released on the tile without
/// leaving it) lights the tile and turns every other tile back to its default look.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace shmup {

class StageController;

/// A stage tile: a tap lights it and turns every other tile back to its default look.
class Stage : public engine::Behaviour {
  ENGINE_COMPONENT(Stage, engine::Behaviour)
 public:
  engine::Asset<engine::ui::Sprite> defultBg;
  engine::Asset<engine::ui::Sprite> activeBg;
  engine::Ref<engine::ui::Text> myText;
  engine::Ref<engine::ui::Image> starImage;
  engine::Color myStarDefultColor{1, 1, 1, 1};
  engine::Ref<engine::ui::Image> myImage;
  engine::Ref<StageController> _StageController;
  bool _isOn = false;

  void ActiveSetting();
  void DefultSetting();

  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onPointerExit(const engine::PointerEvent& e) override;

  void onCreate() override;
};

}  // namespace shmup
