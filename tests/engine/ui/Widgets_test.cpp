// Widgets: slider clamping and fill, toggle, drop-down list, scroll bar, input field, button.
#include "UIFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchStick.h"

#include <cmath>
#include <limits>

using namespace uitest;

namespace {
/// A slider built the way scenes build one: background, then a fill area whose first child
/// is the fill, stretched over its area.
Slider& makeSlider(UITest& t, SceneObject& root, RectNode*& fill) {
  (void)t;
  World& w = root.world();
  // The order of creation matters: the slider looks for its fill under the second child, so the
  // background has to come first.
  SceneObject& bg = w.create("Background", &root.node());
  RectNode& bgr = bg.addComponent<RectNode>();
  // Anchors at opposite corners with a sizeDelta of zero give exactly the parent's rectangle,
  // whatever its size.
  bgr.anchorMin = {0, 0};
  bgr.anchorMax = {1, 1};
  bgr.sizeDelta = {0, 0};
  bg.addComponent<Image>();
  SceneObject& area = w.create("Fill Area", &root.node());
  RectNode& ar = area.addComponent<RectNode>();
  ar.anchorMin = {0, 0};
  ar.anchorMax = {1, 1};
  ar.sizeDelta = {0, 0};
  SceneObject& f = w.create("Fill", &area.node());
  fill = &f.addComponent<RectNode>();
  fill->anchorMin = {0, 0};
  fill->anchorMax = {1, 1};
  fill->sizeDelta = {0, 0};
  f.addComponent<Image>();
  // The slider comes last, when the children it works with are in place.
  return root.addComponent<Slider>();
}
}  // namespace

TEST_F(UITest, SliderClampsToItsRangeAndRoundsWholeNumbers) {
  SceneObject& o = box("Slider", {0, 0}, {400, 40}, nullptr, false);
  RectNode* fill = nullptr;
  Slider& s = makeSlider(*this, o, fill);
  s.setMinValue(0);
  s.setMaxValue(10);
  struct Case {
    float set;
    bool whole;
    float value;
  };
  // NaN passes through ordinary comparisons, so it has a row of its own. The row before it leaves
  // the value at 2, so the expected 0 shows that NaN becomes the minimum and does not just keep
  // the old value.
  for (const Case& c : {Case{5, false, 5}, Case{-3, false, 0}, Case{42, false, 10},
                        Case{2.6f, false, 2.6f}, Case{2.6f, true, 3}, Case{2.4f, true, 2},
                        Case{std::numeric_limits<float>::quiet_NaN(), false, 0},
                        Case{std::numeric_limits<float>::infinity(), false, 10}}) {
    // Rounding is switched before the value is set, as it decides what setValue stores: 2.6 stays
    // 2.6 or becomes 3.
    s.setWholeNumbers(c.whole);
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.value) << "set " << c.set << (c.whole ? " whole" : "");
  }
  s.setWholeNumbers(false);
  // narrowing the range pulls the value into it
  s.setValue(9);
  s.setMaxValue(4);
  EXPECT_FLOAT_EQ(s.value(), 4);
  s.setMinValue(6);  // min above max: the range is still [4, 6]
  // 0 lies below both ends, so it lands on the lower one, 4, even though that one was set as the
  // maximum.
  s.setValue(0);
  EXPECT_FLOAT_EQ(s.value(), 4);
  // an empty range reads as an empty bar, never as a division by zero
  s.setMinValue(4);
  s.setMaxValue(4);
  // With both ends at 4 the fraction would be 0 / 0.
  EXPECT_EQ(s.normalizedValue(), 0);
}

TEST_F(UITest, SliderFillCoversItsFractionOfTheWidth) {
  SceneObject& o = box("Slider", {0, 0}, {400, 40}, nullptr, false);
  RectNode* fill = nullptr;
  Slider& s = makeSlider(*this, o, fill);
  ASSERT_EQ(s.fillRect.get(), fill) << "the fill is found as the first child of the second child";
  s.setMaxValue(100);
  for (float v : {0.f, 25.f, 50.f, 100.f}) {
    s.setValue(v);
    // The rectangles are read only after a layout pass, so that they reflect the value just set.
    // At 25 the fill is 100 wide and starts at 200.
    ui.layout();
    Rect r = fill->screenRect();
    EXPECT_FLOAT_EQ(r.min.x, 200) << v;  // the slider spans 200..600 on the screen
    EXPECT_FLOAT_EQ(r.width(), 400 * v / 100) << v;
  }
}

TEST_F(UITest, SliderFollowsThePointerAndReportsEachChangeOnce) {
  SceneObject& o = box("Slider", {0, 0}, {400, 40}, nullptr, false);
  RectNode* fill = nullptr;
  Slider& s = makeSlider(*this, o, fill);
  s.setMaxValue(100);
  std::vector<float> seen;
  s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
  // The slider's object has no image, so the press hits the background and goes up to the slider
  // as the nearest parent with a behaviour. The track runs from -200 to 200, so x = 0 reads as 50
  // and x = 100 as 300 / 400, or 75. The drag goes on outside the bar, whose half height is only
  // 20.
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));     // middle of the track
  ui.pointerMove(PointerEvent::kMouse, at(100, 30));  // three quarters, off the bar vertically
  ui.pointerMove(PointerEvent::kMouse, at(900, 0));   // far past the end: clamps at the maximum
  ui.pointerUp(PointerEvent::kMouse, at(900, 0));
  // The release at the same far point adds no fourth entry, because the value is already 100.
  EXPECT_EQ(seen, (std::vector<float>{50, 75, 100}));
  s.setValue(100);  // no change, no event
  EXPECT_EQ(seen.size(), 3u);
  s.setInteractable(false);
  // This press is at the left end and would set the value to 0 if the slider still listened.
  tap(at(-200, 0));
  EXPECT_FLOAT_EQ(s.value(), 100);
}

TEST_F(UITest, ToggleFlipsOnClickAndShowsItsCheckMark) {
  SceneObject& o = box("Toggle", {0, 0}, {40, 40});
  SceneObject& mark = box("Checkmark", {0, 0}, {30, 30}, &o);
  // The mark covers the middle of the toggle, so this lets the press fall through to the toggle's
  // own image.
  mark.getComponent<Image>()->raycastTarget = false;
  Toggle& t = o.addComponent<Toggle>();
  t.graphic = Ref<Graphic>(mark.getComponent<Image>());
  std::vector<bool> seen;
  t.onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(t.isOn());
  tap(at(0, 0));
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(mark.getComponent<Image>()->enabled());
  tap(at(0, 0));
  EXPECT_TRUE(mark.getComponent<Image>()->enabled());
  t.setIsOn(true);  // unchanged: no event
  // Changes the state without calling the listeners, so only the two clicks are in the list below.
  t.setIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UITest, DropdownSelectsFromItsListAndClampsTheIndex) {
  SceneObject& o = box("FireMode", {0, 100}, {200, 40});
  SceneObject& label = box("Label", {0, 0}, {200, 40}, &o, false);
  Text& caption = label.addComponent<Text>();
  Dropdown& d = o.addComponent<Dropdown>();
  d.captionText = Ref<Text>(&caption);
  d.setOptions({"fireForever", "autofire", "chargeShot"});
  std::vector<int> seen;
  d.onValueChanged.addListener([&](int v) { seen.push_back(v); });

  // An index outside the three options goes to the nearest valid one: 7 becomes 2 and -1 becomes
  // 0.
  d.setValue(7);
  EXPECT_EQ(d.value(), 2);
  d.setValue(-1);
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(caption.text, "fireForever");

  // The box is centred at y = 100 and is 40 high, so the list starts at 80. Its third row runs
  // from 0 down to -40, which puts the press below at y = -20.
  tap(at(0, 100));
  ASSERT_TRUE(d.isExpanded());
  // rows of the dropdown's height hang below it: the third row's middle
  tap(at(0, 100 - 20 - 40 * 2 - 20));
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(caption.text, "chargeShot");

  // a press beside the open list closes it and changes nothing, nor reaches what lies there
  probed("Behind", {0, -250}, {100, 50});
  tap(at(0, 100));
  tap(at(0, -250));
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(events(), std::vector<std::string>{});
  // The entries are the clamped 7, the clamped -1 and the row picked from the list. Closing the
  // list from outside adds nothing.
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 2}));

  d.setOptions({});  // no options: index 0, empty caption
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(caption.text, "");
}

TEST_F(UITest, ScrollbarClampsAndSnapsToSteps) {
  SceneObject& o = box("Scrollbar", {0, 0}, {300, 20});
  SceneObject& area = box("Sliding Area", {0, 0}, {0, 0}, &o, false);
  auto* ar = area.getComponent<RectNode>();
  ar->anchorMin = {0, 0};
  ar->anchorMax = {1, 1};
  SceneObject& handle = box("Handle", {0, 0}, {0, 0}, &area);
  Scrollbar& s = o.addComponent<Scrollbar>();
  s.handleRect = Ref<RectNode>(handle.getComponent<RectNode>());
  s.setSize(0.25f);
  // With n steps the value snaps to the nearest multiple of 1 / (n - 1). Three steps allow 0, 0.5
  // and 1, so 0.4 goes to 0.5 and 0.2 to 0. With five, 0.8 * 4 = 3.2 rounds to 3, giving 0.75.
  // Zero steps means no snapping, only clamping to 0..1.
  for (auto [set, steps, value] : {std::tuple{0.5f, 0, 0.5f},
                                   {-1.f, 0, 0.f},
                                   {3.f, 0, 1.f},
                                   {0.4f, 3, 0.5f},
                                   {0.2f, 3, 0.f},
                                   {0.8f, 5, 0.75f}}) {
    s.setNumberOfSteps(steps);
    s.setValue(set);
    EXPECT_FLOAT_EQ(s.value(), value) << set << " in " << steps << " steps";
  }
  s.setNumberOfSteps(0);
  s.setValue(1);
  // The track starts at 250 and is 300 long; a handle of 75 can travel the remaining 225, so at
  // value 1 its left edge is at 475.
  ui.layout();
  // the handle is a quarter of the track, at its far end
  EXPECT_FLOAT_EQ(handle.getComponent<RectNode>()->screenRect().min.x, 250 + 225);
  s.setSize(7);
  EXPECT_EQ(s.size(), 1);
}

TEST_F(UITest, InputFieldTakesTheKeyboardUntilTheEditEnds) {
  SceneObject& o = box("Email", {0, 0}, {300, 40});
  SceneObject& shown = box("Text", {0, 0}, {300, 40}, &o, false);
  Text& text = shown.addComponent<Text>();
  InputField& f = o.addComponent<InputField>();
  f.textComponent = Ref<Text>(&text);
  std::vector<std::string> log;
  f.onSelect.addListener([&](const std::string& s) { log.push_back("select:" + s); });
  f.onEndEdit.addListener([&](const std::string& s) { log.push_back("end:" + s); });

  // Text typed without a focused field is dropped, not saved up: the first select event below
  // carries an empty string.
  ui.typeText("lost");  // nobody has the keyboard yet
  tap(at(0, 0));
  EXPECT_TRUE(f.isFocused());
  ui.typeText("j\xC3\xA9");
  ui.typeText("\t\x01");  // control characters are not text
  EXPECT_EQ(f.text(), "j\xC3\xA9");
  ui.pressBackspace();  // removes the whole two-byte character
  EXPECT_EQ(f.text(), "j");
  EXPECT_EQ(text.text, "j");
  ui.pressReturn();
  EXPECT_FALSE(f.isFocused());

  tap(at(0, 0));
  // Nothing lies under this point, yet the field still loses the keyboard and reports the end of
  // the edit.
  tap(at(0, 250));  // a press elsewhere ends the edit too
  EXPECT_EQ(log, (std::vector<std::string>{"select:", "end:j", "select:j", "end:j"}));
}

TEST_F(UITest, InputFieldFiltersByContentTypeAndLimit) {
  SceneObject& o = box("Field", {0, 0}, {300, 40});
  SceneObject& shown = box("Text", {0, 0}, {300, 40}, &o, false);
  Text& text = shown.addComponent<Text>();
  InputField& f = o.addComponent<InputField>();
  f.textComponent = Ref<Text>(&text);
  struct Case {
    ContentType type;
    int limit;
    const char* typed;
    const char* text;
    const char* shown;
  };
  // The limit counts characters, not bytes: three characters of the accented word take four bytes.
  // A password shows one star per character while text() keeps what was typed. A minus sign counts
  // only at the front of a whole number, and a decimal keeps only its first point. The password
  // literal is split because c is a hex digit and would otherwise join the escape before it.
  for (const Case& c : {Case{ContentType::Standard, 0, "hello", "hello", "hello"},
                        Case{ContentType::Standard, 3, "h\xC3\xA9llo", "h\xC3\xA9l", "h\xC3\xA9l"},
                        Case{ContentType::Password, 0,
                             "s\xC3\xA9"
                             "cret",
                             "s\xC3\xA9"
                             "cret",
                             "******"},
                        Case{ContentType::IntegerNumber, 0, "-12a3-4", "-1234", "-1234"},
                        Case{ContentType::DecimalNumber, 0, "3.1.4x", "3.14", "3.14"}}) {
    f.contentType = c.type;
    f.characterLimit = c.limit;
    // Clears what the previous row typed, which would otherwise stand in front of this row's text
    // and use up its limit.
    f.setText("");
    f.select();
    ui.typeText(c.typed);
    EXPECT_EQ(f.text(), c.text) << c.typed;
    EXPECT_EQ(text.text, c.shown) << c.typed;
    // Gives up the keyboard, so the next row begins a new edit under its own type and limit.
    f.deactivate();
  }
}

TEST_F(UITest, ButtonClicksOnlyWhileInteractable) {
  SceneObject& o = box("Start", {0, 0}, {100, 50});
  Button& b = o.addComponent<Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
  // the press tints the button's graphic and the release takes the tint away
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));
  EXPECT_EQ(o.getComponent<Image>()->tint(), b.pressedColor);
  ui.pointerUp(PointerEvent::kMouse, at(0, 0));
  EXPECT_EQ(o.getComponent<Image>()->tint(), b.normalColor);
  b.setInteractable(false);
  tap(at(0, 0));
  // The second click came from the separate press and release above; the tap on the button that is
  // not interactable added none.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(o.getComponent<Image>()->tint(), b.disabledColor);
  b.setEnabled(false);
  // Made interactable again so that the refused click below can only come from the component being
  // disabled.
  b.setInteractable(true);
  EXPECT_FALSE(ui.click(o)) << "a disabled button's object has nothing to take the click";
  EXPECT_EQ(clicks, 2);
}

TEST_F(UITest, TouchStickDrivesTheInputTouchPad) {
  SceneObject& o = box("Stick", {-300, -200}, {100, 100});
  SceneObject& knob = box("Knob", {0, 0}, {40, 40}, &o);
  knob.getComponent<Image>()->raycastTarget = false;
  TouchStick& s = o.addComponent<TouchStick>();
  s.knob = Ref<RectNode>(knob.getComponent<RectNode>());
  TouchPad& pad = world.system<Input>().touchPad();
  // The stick is 100 wide, so its radius is 50 and an offset of 25 gives a drag of 0.5.
  ui.pointerDown(2, at(-300 + 25, -200));  // half way to the right edge
  EXPECT_EQ(pad.drag(), vec2(0.5f, 0));
  // The stick belongs to the finger that pressed it first. If finger 3 took over, the drag would
  // become (0, 0.8).
  ui.pointerDown(3, at(-300, -200 + 40));   // a second finger changes nothing
  ui.pointerMove(2, at(-300, -200 + 500));  // far above: cut to length 1
  EXPECT_EQ(pad.drag(), vec2(0, 1));
  ui.layout();
  // The knob follows the shortened drag, not the finger: length 1 times the radius of 50.
  EXPECT_EQ(knob.getComponent<RectNode>()->anchoredPosition(), vec2(0, 50));
  // Lifting the finger that does not hold the stick must not let go of it.
  ui.pointerUp(3, at(-300, -200 + 40));
  EXPECT_EQ(pad.drag(), vec2(0, 1));
  // The holding finger is far outside the stick by now, yet its release still ends the drag and
  // centres both the pad and the knob.
  ui.pointerUp(2, at(-300, 300));
  EXPECT_EQ(pad.drag(), vec2(0));
  EXPECT_EQ(knob.getComponent<RectNode>()->anchoredPosition(), vec2(0));
}
