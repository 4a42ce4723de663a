// The widget components' behaviour: each reacts only to its own bindings, keys and frame.
#include "game/menus/Widgets.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Links.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace shmup {

// ---- CheckBox

void CheckBox::describe(engine::Describe<CheckBox>& d) {
  d.field("buttonOn", &CheckBox::buttonOn)
      .field("buttonOff", &CheckBox::buttonOff)
      .field("onIcon", &CheckBox::onIcon)
      .call("OnClick", &CheckBox::OnClick)
      .call("OffClick", &CheckBox::OffClick);
}

// The click handlers are attached here rather than in the scene, and a button left unset simply
// gets none. A click on a button that is set also needs onIcon, which neither handler tests.
void CheckBox::onStart() {
  if (buttonOn) buttonOn->onClick.addListener([this] { OnClick(); });
  if (buttonOff) buttonOff->onClick.addListener([this] { OffClick(); });
}

void CheckBox::OnClick() {
  // The mark becomes a child of the clicked button, so it moves and hides with that button from
  // then on. One object serves both buttons, which is why they can't both show as checked.
  onIcon->node().setParent(&buttonOn->node(), false);
  // Without the reset the mark could keep an offset from its place under the other button. Zero
  // puts it on the new parent's origin.
  onIcon->node().setLocalPosition(engine::vec3(0));
}

void CheckBox::OffClick() {
  onIcon->node().setParent(&buttonOff->node(), false);
  onIcon->node().setLocalPosition(engine::vec3(0));
}

// ---- toggleControlSingle

namespace {
/// The text form of a scene object: its name, then its type in parentheses.
std::string textForm(const engine::SceneObject& o) { return o.name() + " (SceneObject)"; }
}  // namespace

void toggleControlSingle::describe(engine::Describe<toggleControlSingle>& d) {
  d.field("effects", &toggleControlSingle::effects)
      .field("ps", &toggleControlSingle::ps)
      .field("toggleButton", &toggleControlSingle::toggleButton)
      .field("toggleText", &toggleControlSingle::toggleText)
      .field("prevButton", &toggleControlSingle::prevButton)
      .field("nextButton", &toggleControlSingle::nextButton)
      .field("count", &toggleControlSingle::count)
      .call("onOff", &toggleControlSingle::onOff)
      .call("next", &toggleControlSingle::next)
      .call("prev", &toggleControlSingle::prev);
}

void toggleControlSingle::onStart() {
  // An empty list ends the start here, before any element is read. onOff, next and prev repeat the
  // test because they index the list too.
  if (effects.empty()) {
    engine::log::error("toggleControlSingle {}: no effects to show", object().name());
    return;
  }
  if (count < 0 || count >= static_cast<int>(effects.size())) count = 0;
  toggleText->setText(textForm(*effects[count]));
  // ps runs parallel to effects: the same index means the same effect, and a null entry marks one
  // without a particle system. That is why each play or stop tests its entry first. Whatever the
  // scene stored in ps is replaced.
  ps.resize(effects.size());
  for (size_t i = 0; i < effects.size(); ++i)
    ps[i] = effects[i] ? effects[i]->getComponent<engine::ParticleSystem>() : nullptr;
  count = 0;
  // The first effect is the one on show at the start. The others are not switched off here, so the
  // scene has to keep them off.
  effects[0]->setActive(true);
  if (ps[0]) ps[0]->play(true);
}

// Switches the current effect to match the toggle without changing the selection. Switching on
// activates the object before playing its particles.
void toggleControlSingle::onOff() {
  if (effects.empty()) return;
  if (toggleButton->isOn()) {
    effects[count]->setActive(true);
    if (ps[count]) ps[count]->play(true);
  } else {
    effects[count]->setActive(false);
    if (ps[count]) ps[count]->stop(true);
  }
}

// Swaps the shown effect for the one at index, which must lie within effects; next and prev ensure
// that by wrapping. The old effect has to be hidden before count changes, since count is the only
// record of which one is showing.
void toggleControlSingle::show(int index) {
  effects[count]->setActive(false);
  if (ps[count]) ps[count]->stop(true);
  count = index;
  toggleText->setText(textForm(*effects[count]));
  effects[count]->setActive(true);
  if (ps[count]) ps[count]->play(true);
  // A newly chosen effect starts out playing, so a toggle left off by the previous one is brought
  // back in line. This comes last, when count already names the new effect, so an onOff call set
  // off by the change would act on the right one.
  toggleButton->setIsOn(true);
}

void toggleControlSingle::next() {
  if (effects.empty()) return;
  // Steps past the end wrap to the front: with three effects, 0 leads to 1 and 2 leads back to 0.
  // With a single effect the index stays 0, and show stops and replays it.
  show(count + 1 >= static_cast<int>(effects.size()) ? 0 : count + 1);
}

void toggleControlSingle::prev() {
  if (effects.empty()) return;
  // The mirror of next: with three effects, 2 leads to 1 and 0 wraps to 2.
  show(count - 1 < 0 ? static_cast<int>(effects.size()) - 1 : count - 1);
}

// ---- ItemButton

void ItemButton::describe(engine::Describe<ItemButton>& d) {
  d.field("defultColor", &ItemButton::defultColor).field("text", &ItemButton::text);
}

// Finds the caption by the child's name, replacing any text set in the scene. If it isn't found,
// text stays null and the pointer handlers do nothing.
void ItemButton::onStart() {
  engine::Node* label = node().find("Item_Name");
  text = label ? label->object().getComponent<engine::ui::Text>() : nullptr;
  if (!text) {
    engine::log::error("ItemButton {}: no child \"Item_Name\" with a Text", object().name());
    return;
  }
  // The resting colour is read once, before any press can whiten the caption. A caption recoloured
  // later goes back to this colour on release.
  defultColor = text->getColor();
}

void ItemButton::onPointerDown(const engine::PointerEvent&) {
  if (text) text->setColor({1, 1, 1, 1});
}
void ItemButton::onPointerUp(const engine::PointerEvent&) {
  if (text) text->setColor(defultColor);
}
// Covers a pointer that slides off while pressed, which would otherwise leave the caption white.
// Leaving without a press just sets the resting colour again.
void ItemButton::onPointerExit(const engine::PointerEvent&) {
  if (text) text->setColor(defultColor);
}

// ---- InputFieldControl

void InputFieldControl::describe(engine::Describe<InputFieldControl>& d) {
  d.field("iconEmail", &InputFieldControl::iconEmail)
      .field("iconPassword", &InputFieldControl::iconPassword)
      .field("defultColor", &InputFieldControl::defultColor)
      .field("activeColor", &InputFieldControl::activeColor)
      .field("emailText", &InputFieldControl::emailText)
      .field("passwordText", &InputFieldControl::passwordText)
      .call("ClickEmail", &InputFieldControl::ClickEmail)
      .call("ClickPassword", &InputFieldControl::ClickPassword)
      .call("InputCheck", &InputFieldControl::InputCheck);
}

// Lights the email icon and dims the password icon only if that field is empty, so a filled field
// keeps its lit icon. With an email typed and no password, clicking email leaves only its icon
// lit, while clicking password lights both.
void InputFieldControl::ClickEmail() {
  if (passwordText->text().empty()) iconPassword->setColor(defultColor);
  iconEmail->setColor(activeColor);
}

void InputFieldControl::ClickPassword() {
  if (emailText->text().empty()) iconEmail->setColor(defultColor);
  iconPassword->setColor(activeColor);
}

// Only ever dims: an icon whose field holds text keeps the colour it has. Lighting is left to
// ClickEmail and ClickPassword.
void InputFieldControl::InputCheck() {
  if (emailText->text().empty()) iconEmail->setColor(defultColor);
  if (passwordText->text().empty()) iconPassword->setColor(defultColor);
}

// ---- VolumeBarControl

void VolumeBarControl::describe(engine::Describe<VolumeBarControl>& d) {
  d.field("slider", &VolumeBarControl::slider)
      .field("scrollbar", &VolumeBarControl::scrollbar)
      .call("ScrollBarValueChange", &VolumeBarControl::ScrollBarValueChange);
}

// The copy runs one way, from scroll bar to slider; moving the slider does not move the bar.
void VolumeBarControl::ScrollBarValueChange() { slider->setValue(scrollbar->value()); }

// ---- Gage

void Gage::describe(engine::Describe<Gage>& d) {
  d.field("slider", &Gage::slider).field("_isMax", &Gage::_isMax);
}

void Gage::onStart() { slider = getComponent<engine::ui::Slider>(); }

void Gage::onFrame() {
  // The comparison is exact, so slow motion and fast forward halt the gauge just as a pause does.
  // It resumes from the value and direction it had.
  if (engine::Time::timeScale() != 1 || !slider) return;
  float v = slider->value();
  // _isMax holds the direction: false while climbing, true while falling. The step is 0.01 per
  // frame, not per second, so a climb from 0 to 1 takes about 100 frames, and twice the frame rate
  // halves its duration.
  if (!_isMax) {
    // The turning frame sets the exact end value and flips the direction without stepping. This
    // also absorbs the rounding error that repeated steps of 0.01 build up.
    if (v >= 1) {
      slider->setValue(1);
      _isMax = true;
    } else {
      slider->setValue(v + 0.01f);
    }
  } else if (v <= 0) {
    slider->setValue(0);
    _isMax = false;
  } else {
    slider->setValue(v - 0.01f);
  }
}

// ---- FlashObject

void FlashObject::describe(engine::Describe<FlashObject>& d) {
  d.field("flashing_Label", &FlashObject::flashing_Label)
      .field("interval", &FlashObject::interval)
      .call("FlashLabel", &FlashObject::FlashLabel);
}

void FlashObject::onStart() {
  // a zero interval would call every frame at once; the label then flickers at the frame rate
  invokeRepeating("FlashLabel", 0, std::max(interval, 0.f));
}

// Flips the label's own switch, not its state in the hierarchy, so the blinking keeps its rhythm
// even under a hidden parent.
void FlashObject::FlashLabel() { flashing_Label->setActive(!flashing_Label->activeSelf()); }

// ---- EffectButtonLoop

void EffectButtonLoop::describe(engine::Describe<EffectButtonLoop>& d) {
  d.field("button", &EffectButtonLoop::button)
      .field("myToggle", &EffectButtonLoop::myToggle)
      .field("ps", &EffectButtonLoop::ps)
      .call("offOnButton", &EffectButtonLoop::offOnButton);
}

void EffectButtonLoop::onStart() {
  // ps must already be set in the scene; it is looked up again through the object it sits on.
  ps = ps->object().getComponent<engine::ParticleSystem>();
  // Emission starts off whatever the toggle shows, and follows it from the first offOnButton call.
  ps->emission.enabled = false;
}

void EffectButtonLoop::offOnButton() { ps->emission.enabled = myToggle->isOn(); }

// The key flips only the toggle. The emission changes when offOnButton runs, so the toggle has to
// be bound to it for the key to take effect.
void EffectButtonLoop::onFrame() {
  if (!button.empty() && engine::Input::current().getKeyDown(button))
    myToggle->setIsOn(!myToggle->isOn());
}

// ---- magicEffectButton

void magicEffectButton::describe(engine::Describe<magicEffectButton>& d) {
  d.field("button", &magicEffectButton::button)
      .field("ps", &magicEffectButton::ps)
      .call("offOnButton", &magicEffectButton::offOnButton);
}

void magicEffectButton::onStart() {
  ps = getComponent<engine::ParticleSystem>();
  ps->stop(true, true);
}

void magicEffectButton::offOnButton() {
  // Presses are ignored while particles still live, so an effect can't be cut short by its own
  // button.
  if (ps->isAlive(true)) return;
  // Nothing here calls play: the restart relies on what the particle system does when its object
  // is switched on again.
  object().setActive(false);
  object().setActive(true);
}

void magicEffectButton::onFrame() {
  if (!button.empty() && engine::Input::current().getKeyDown(button)) offOnButton();
}

// ---- ClickFalse

void ClickFalse::describe(engine::Describe<ClickFalse>& d) {
  d.field("_isParent", &ClickFalse::_isParent).field("_isComplete", &ClickFalse::_isComplete);
}

void ClickFalse::onPointerClick(const engine::PointerEvent&) {
  engine::Node* parent = node().parent();
  // _isComplete wins when both flags are set. A missing "Complete" is logged, yet the clicked
  // object still hides.
  if (_isComplete) {
    engine::Node* complete = parent ? parent->find("Complete") : nullptr;
    if (complete)
      complete->object().setActive(true);
    else
      engine::log::error("ClickFalse {}: no sibling \"Complete\"", object().name());
    object().setActive(false);
  } else if (_isParent) {
    // At the top of the hierarchy there is no parent to hide, so the click does nothing.
    if (parent) parent->object().setActive(false);
  } else {
    object().setActive(false);
  }
}

// ---- CheckState

void CheckState::describe(engine::Describe<CheckState>& d) {
  d.field("myObject", &CheckState::myObject);
}

// The two answers differ when a parent is off: an object switched on beneath it logs True for
// itself and False in the hierarchy.
void CheckState::onStart() {
  engine::log::info("Active Self: {}", myObject->activeSelf() ? "True" : "False");
  engine::log::info("Active in Hierarchy{}", myObject->activeInHierarchy() ? "True" : "False");
}

// ---- CursorChanger

void CursorChanger::describe(engine::Describe<CursorChanger>& d) {
  d.field("cursor", &CursorChanger::cursor);
}

void CursorChanger::onStart() {
  world().system<engine::ui::UISystem>().setCursor(cursor.get(), engine::vec2(0));
}

// ---- toggleParticleSystem

void toggleParticleSystem::describe(engine::Describe<toggleParticleSystem>& d) {
  d.field("ps", &toggleParticleSystem::ps)
      .field("toggleButton", &toggleParticleSystem::toggleButton)
      .call("onOff", &toggleParticleSystem::onOff);
}

// Looked up on every enable rather than once at the start, and it overwrites a ps set in the
// scene.
void toggleParticleSystem::onEnable() { ps = getComponent<engine::ParticleSystem>(); }

void toggleParticleSystem::onOff() {
  if (toggleButton->isOn())
    ps->play(true);
  else
    ps->stop(true);
}

// ---- sunSlider

void sunSlider::describe(engine::Describe<sunSlider>& d) {
  d.field("mainSlider", &sunSlider::mainSlider).call("sun", &sunSlider::sun);
}

void sunSlider::sun() {
  const float v = mainSlider->value();
  // A triangle that peaks at the middle: 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5 again. At
  // both ends it reaches 0, which the clamp lifts to 0.001; the upper limit of 3 is never reached.
  const float intensity = v <= 0.5f ? 2 * v : 2 - 2 * v;
  if (engine::Light* light = getComponent<engine::Light>())
    light->intensity = std::clamp(intensity, 0.001f, 3.f);
  else
    engine::log::error("sunSlider {}: no Light on its object", object().name());
  // The full slider range is one turn about the first axis: 0 gives -90, 0.25 gives 0, 0.5 gives
  // 90 and 1 gives 270. The turn happens even when no light was found.
  node().setEulerAngles({v * 360 - 90, -29, 0});
}

// ---- ActiveObjects

void ActiveObjects::describe(engine::Describe<ActiveObjects>&) {}
void ActiveObjects::onStart() { object().setActive(true); }

// ---- assetUrl

void assetUrl::describe(engine::Describe<assetUrl>& d) {
  d.field("link", &assetUrl::link).call("url", &assetUrl::url);
}

void assetUrl::url() { engine::ui::openLink(link); }

// ---- ExampleClass

void ExampleClass::describe(engine::Describe<ExampleClass>& d) {
  d.field("scrollSpeed", &ExampleClass::scrollSpeed).field("rend", &ExampleClass::rend);
}

void ExampleClass::onStart() { rend = getComponent<engine::Renderer>(); }

void ExampleClass::onFrame() {
  if (!rend) return;
  // The offset comes from the total time rather than a running sum, so it doesn't depend on the
  // frame rate. Changing scrollSpeed midway makes the texture jump: at 10 seconds, going from 0.5
  // to 1 moves the offset from 5 to 10.
  const float offset = static_cast<float>(engine::Time::time()) * scrollSpeed;
  rend->material().setTextureOffset("_MainTex", {offset, 0});
}

// ---- ExampleCam

void ExampleCam::describe(engine::Describe<ExampleCam>& d) {
  d.field("mouseOrbit", &ExampleCam::mouseOrbit)
      .field("ImageEffectsList", &ExampleCam::ImageEffectsList);
}

}  // namespace shmup
