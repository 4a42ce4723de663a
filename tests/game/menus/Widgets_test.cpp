// The widgets whose rules have edges: the effect browser's wrapping, the sun slider's light and
// angle, the login icons, and the link opener's refusals.
#include "../StageFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Links.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/Widgets.h"

#include <string>
#include <vector>

using namespace shmup;

namespace {

// Checks menu widgets one at a time, each in a small world built from JSON that holds little more
// than the objects the widget names by path. The tests call the widget's methods directly instead
// of clicking, then read the components it changes: active objects, labels, colours, light and log
// lines. Where a test walks through a table, each row gets a new world, so no state passes between
// rows.
TEST(Widgets, NextAndPrevWrapAndSwitchTheToggleOn) {
  stagetest::StageWorld s;
  s.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Toggle", "components": [{"type": "RectNode"}, {"type": "Toggle", "isOn": false}]},
    {"name": "Label", "components": [{"type": "RectNode"}, {"type": "Text"}]}]},
    {"name": "Fire", "active": false}, {"name": "Smoke", "active": false}, {"name": "Spark", "active": false},
    {"name": "Browser", "components": [{"type": "toggleControlSingle", "effects": ["Fire", "Smoke", "Spark"],
      "toggleButton": "Canvas/Toggle", "toggleText": "Canvas/Label"}]}]})");
  s.frames(1);
  auto& b = s.get<toggleControlSingle>("Browser");
  auto& label = s.get<engine::ui::Text>("Canvas/Label");
  auto& toggle = s.get<engine::ui::Toggle>("Canvas/Toggle");
  // Joins the names of all active effects, so two shown at once would read "FireSmoke" and fail
  // the comparison.
  auto shown = [&] {
    std::string on;
    for (const char* n : {"Fire", "Smoke", "Spark"})
      if (s.find(n).activeSelf()) on += n;
    return on;
  };
  // All three effects are loaded inactive, so the browser itself has switched on the first one by
  // now.
  EXPECT_EQ(shown(), "Fire");
  EXPECT_EQ(label.text, "Fire (SceneObject)");
  // Steps back from index 0, which wraps to the last one: 2 of 0 to 2.
  b.prev();
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(shown(), "Spark");
  EXPECT_EQ(label.text, "Spark (SceneObject)");
  EXPECT_TRUE(toggle.isOn());
  // Switched off by hand, so that the check after next proves stepping forward turns it on again
  // as well.
  toggle.setIsOn(false);
  b.next();
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(shown(), "Fire");
  EXPECT_TRUE(toggle.isOn());
}

TEST(Widgets, SunSliderLightsAndTurnsWithTheValue) {
  struct Case {
    float v, intensity, angleX;
  };
  // The angle is v * 360 - 90: 0.25 gives 0, 0.5 gives 90 and 1 gives 270. The light peaks at the
  // middle and keeps 0.001 at both ends instead of reaching 0.
  for (Case c :
       {Case{0.25f, 0.5f, 0}, Case{0.5f, 1, 90}, Case{0, 0.001f, -90}, Case{1, 0.001f, 270}}) {
    stagetest::StageWorld s;
    s.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Slider", "components": [{"type": "RectNode"}, {"type": "Slider"}]}]},
      {"name": "Sun", "components": [{"type": "Light"}, {"type": "sunSlider", "mainSlider": "Canvas/Slider"}]}]})");
    s.get<engine::ui::Slider>("Canvas/Slider").setValue(c.v);
    // No frame has run, so the result comes from this call alone.
    s.get<sunSlider>("Sun").sun();
    EXPECT_NEAR(s.get<engine::Light>("Sun").intensity, c.intensity, 1e-5) << c.v;
    // the same rotation as the Euler angles asked for
    engine::quat want = engine::eulerToQuat({c.angleX, -29, 0});
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(s.find("Sun").node().rotation(), want)), 1, 1e-5) << c.v;
  }
}

TEST(Widgets, AFilledPasswordKeepsItsIconLitWhenTheEmailIsClicked) {
  stagetest::StageWorld s;
  s.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Mail", "components": [{"type": "RectNode"}, {"type": "InputField"}]},
    {"name": "Pass", "components": [{"type": "RectNode"}, {"type": "InputField", "contentType": "Password"}]},
    {"name": "MailIcon", "components": [{"type": "RectNode"}, {"type": "Image"}]},
    {"name": "PassIcon", "components": [{"type": "RectNode"}, {"type": "Image"}]},
    {"name": "Form", "components": [{"type": "InputFieldControl", "iconEmail": "Canvas/MailIcon",
      "iconPassword": "Canvas/PassIcon", "defultColor": [0.5, 0.5, 0.5, 1], "activeColor": [0, 1, 0, 1],
      "emailText": "Canvas/Mail", "passwordText": "Canvas/Pass"}]}]}]})");
  s.frames(1);
  auto& form = s.get<InputFieldControl>("Canvas/Form");
  auto& mailIcon = s.get<engine::ui::Image>("Canvas/MailIcon");
  auto& passIcon = s.get<engine::ui::Image>("Canvas/PassIcon");
  form.ClickPassword();
  s.get<engine::ui::InputField>("Canvas/Pass").setText("secret");
  form.ClickEmail();
  // The password field holds text, so its icon stays lit after the move to the e-mail. The e-mail
  // icon is lit for being clicked, although its field is still empty.
  EXPECT_EQ(passIcon.color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(mailIcon.color, engine::Color(0, 1, 0, 1));
  // This check goes by content alone, so the click no longer keeps the empty field's icon lit.
  form.InputCheck();
  EXPECT_EQ(mailIcon.color, engine::Color(0.5f, 0.5f, 0.5f, 1)) << "an empty e-mail dims";
  EXPECT_EQ(passIcon.color, engine::Color(0, 1, 0, 1));
}

TEST(Widgets, OnlyWebAddressesOpenAndAHeadlessRunLogsThem) {
  std::vector<std::string> lines;
  int sink = engine::log::addSink([&](const engine::LogRecord& r) { lines.push_back(r.msg); });
  struct Case {
    const char* link;
    bool opens;
  };
  // The scheme is matched whatever its case. Refused are other schemes, a scheme with no host, an
  // address containing spaces, text before the scheme, and an empty link.
  for (Case c : {Case{"https://example.org/game", true}, Case{"HTTP://example.org", true},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                 Case{"https://", false}, Case{"https://x.org/a b; rm -rf ~", false},
                 Case{"-a https://x.org", false}, Case{"", false}}) {
    stagetest::StageWorld s;
    s.load(std::string(
               R"({"objects": [{"name": "Link", "components": [{"type": "assetUrl", "link": ")") +
           c.link + R"("}]}]})");
    // Cleared after loading, so that the single line expected below can only come from the call to
    // url.
    lines.clear();
    s.get<assetUrl>("Link").url();
    ASSERT_EQ(lines.size(), 1u) << c.link;
    if (c.opens)
      EXPECT_EQ(lines[0], std::string("open link: ") + c.link);
    else
      EXPECT_NE(lines[0].find("refused"), std::string::npos) << c.link;
  }
  engine::log::removeSink(sink);
}

}  // namespace
