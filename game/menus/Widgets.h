/// The small widget components the menu and showcase pages put on their UI elements and effect
/// previews: a check box, an effect browser, press feedback, a login form's icons, gauges, a
/// blinking label, particle toggles, click-to-hide, a state logger, a cursor, a sun slider, a
/// link opener and a texture scroller. Their operations are bound in the scenes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class Renderer;
class Texture;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class InputField;
class Scrollbar;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui

namespace shmup {

/// Two buttons share one check mark: a click moves the mark onto the clicked button.
class CheckBox : public engine::Behaviour {
  ENGINE_COMPONENT(CheckBox, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Button> buttonOn;
  engine::Ref<engine::ui::Button> buttonOff;
  engine::Ref<engine::SceneObject> onIcon;
  void OnClick();
  void OffClick();

  void onStart() override;
};

/// Shows one particle effect of a list at a time, stepped with previous and next buttons.
class toggleControlSingle : public engine::Behaviour {
  ENGINE_COMPONENT(toggleControlSingle, engine::Behaviour)
 public:
  std::vector<engine::Ref<engine::SceneObject>> effects;
  std::vector<engine::Ref<engine::ParticleSystem>> ps;
  engine::Ref<engine::ui::Toggle> toggleButton;
  engine::Ref<engine::ui::Text> toggleText;
  engine::Ref<engine::ui::Button> prevButton;
  engine::Ref<engine::ui::Button> nextButton;
  int count = 0;
  void onOff();
  void next();
  void prev();

  void onStart() override;

 private:
  void show(int index);
};

/// An item button's caption turns white while pressed.
class ItemButton : public engine::Behaviour {
  ENGINE_COMPONENT(ItemButton, engine::Behaviour)
 public:
  engine::Color defultColor{1, 1, 1, 1};
  engine::Ref<engine::ui::Text> text;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onPointerExit(const engine::PointerEvent& e) override;

  void onStart() override;
};

/// A login form's icons light while their field is in use or filled.
class InputFieldControl : public engine::Behaviour {
  ENGINE_COMPONENT(InputFieldControl, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Image> iconEmail;
  engine::Ref<engine::ui::Image> iconPassword;
  engine::Color defultColor{0.6f, 0.6f, 0.6f, 1};
  engine::Color activeColor{1, 1, 1, 1};
  engine::Ref<engine::ui::InputField> emailText;
  engine::Ref<engine::ui::InputField> passwordText;
  void ClickEmail();
  void ClickPassword();
  void InputCheck();
};

/// A slider that follows a scroll bar.
class VolumeBarControl : public engine::Behaviour {
  ENGINE_COMPONENT(VolumeBarControl, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Scrollbar> scrollbar;
  void ScrollBarValueChange();
};

/// A slider that runs up and down for ever while the time scale is 1.
class Gage : public engine::Behaviour {
  ENGINE_COMPONENT(Gage, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Slider> slider;
  bool _isMax = false;

  void onStart() override;
  void onFrame() override;
};

/// Blinks a label by a repeating call.
class FlashObject : public engine::Behaviour {
  ENGINE_COMPONENT(FlashObject, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> flashing_Label;
  float interval = 0.5f;
  void FlashLabel();

  void onStart() override;
};

/// A looping effect's emission follows a toggle; a key flips the toggle.
class EffectButtonLoop : public engine::Behaviour {
  ENGINE_COMPONENT(EffectButtonLoop, engine::Behaviour)
 public:
  std::string button;
  engine::Ref<engine::ui::Toggle> myToggle;
  engine::Ref<engine::ParticleSystem> ps;
  void offOnButton();

  void onStart() override;
  void onFrame() override;
};

/// A one-shot effect restarted by a key or a button once its particles are gone.
class magicEffectButton : public engine::Behaviour {
  ENGINE_COMPONENT(magicEffectButton, engine::Behaviour)
 public:
  std::string button;
  engine::Ref<engine::ParticleSystem> ps;
  void offOnButton();

  void onStart() override;
  void onFrame() override;
};

/// A click hides its object, its parent, or shows the sibling "Complete" in its place.
class ClickFalse : public engine::Behaviour {
  ENGINE_COMPONENT(ClickFalse, engine::Behaviour)
 public:
  bool _isParent = false;
  bool _isComplete = false;
  void onPointerClick(const engine::PointerEvent& e) override;
};

/// Logs whether an object is switched on, itself and in its hierarchy.
class CheckState : public engine::Behaviour {
  ENGINE_COMPONENT(CheckState, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> myObject;

  void onStart() override;
};

/// Makes a texture the pointer's image.
class CursorChanger : public engine::Behaviour {
  ENGINE_COMPONENT(CursorChanger, engine::Behaviour)
 public:
  engine::Asset<engine::Texture> cursor;

  void onStart() override;
};

/// A particle system played or stopped by a toggle.
class toggleParticleSystem : public engine::Behaviour {
  ENGINE_COMPONENT(toggleParticleSystem, engine::Behaviour)
 public:
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::ui::Toggle> toggleButton;
  void onOff();

  void onEnable() override;
};

/// A day-light slider: the light on its object brightens to the middle and the sun turns once.
class sunSlider : public engine::Behaviour {
  ENGINE_COMPONENT(sunSlider, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Slider> mainSlider;
  void sun();
};

/// Switches its own object on before its first frame.
class ActiveObjects : public engine::Behaviour {
  ENGINE_COMPONENT(ActiveObjects, engine::Behaviour)
 public:
  void onStart() override;
};

/// Opens its web address in the system's browser.
class assetUrl : public engine::Behaviour {
  ENGINE_COMPONENT(assetUrl, engine::Behaviour)
 public:
  std::string link;
  void url();
};

/// Scrolls its material's main texture sideways.
class ExampleClass : public engine::Behaviour {
  ENGINE_COMPONENT(ExampleClass, engine::Behaviour)
 public:
  float scrollSpeed = 0.5f;
  engine::Ref<engine::Renderer> rend;

  void onStart() override;
  void onFrame() override;
};

/// Holds a camera's orbit controller and its image effects for a showcase page; no behaviour.
class ExampleCam : public engine::Behaviour {
  ENGINE_COMPONENT(ExampleCam, engine::Behaviour)
 public:
  engine::Ref<engine::Behaviour> mouseOrbit;
  std::vector<engine::Ref<engine::Behaviour>> ImageEffectsList;
};

}  // namespace shmup
