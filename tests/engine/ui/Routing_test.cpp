// Pointer and touch routing: press, release, leave and click reach the top-most widget.
#include "UIFixture.h"

#include "engine/ads/HouseAds.h"
#include "engine/input/Input.h"

#include <algorithm>

using namespace uitest;
using Events = std::vector<std::string>;

TEST_F(UITest, PressAndReleaseOverOneObjectIsAClick) {
  probed("Play", {0, 0}, {200, 100});
  tap(at(10, 10));
  EXPECT_EQ(events(), (Events{"Play.down", "Play.up", "Play.click"}));

  // pressed on one, released over another: the pressed one hears the release, nobody clicks
  probed("Quit", {0, -200}, {200, 100});
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));
  ui.pointerUp(PointerEvent::kMouse, at(0, -200));
  EXPECT_EQ(events(), (Events{"Play.down", "Play.exit", "Play.up"}));

  // nothing under the pointer: nothing is pressed (the pointer only leaves Quit)
  tap(at(-350, 250));
  EXPECT_EQ(events(), Events{"Quit.exit"});
}

TEST_F(UITest, EventCarriesPositionsButtonAndPointer) {
  SceneObject& o = probed("Play", {0, 0}, {200, 100});
  ui.pointerDown(3, at(5, 5));
  ui.pointerMove(3, at(20, 10));
  ui.pointerUp(3, at(20, 10));
  const PointerEvent& e = o.getComponent<PointerProbe>()->last;  // the exit after the finger lifts
  EXPECT_EQ(e.pointerId, 3);
  EXPECT_EQ(e.position, at(20, 10));
  EXPECT_EQ(e.pressPosition, at(5, 5));
  EXPECT_EQ(e.hit, &o);
}

TEST_F(UITest, TopMostWinsByDrawOrder) {
  SceneObject& back = probed("Back", {0, 0}, {200, 200});
  SceneObject& front = probed("Front", {50, 0}, {200, 200});  // later sibling, drawn on top
  tap(at(20, 0));
  EXPECT_EQ(events(), (Events{"Front.down", "Front.up", "Front.click"}));
  tap(at(-80, 0));  // only the back one is there
  EXPECT_EQ(events(), (Events{"Front.exit", "Back.down", "Back.up", "Back.click"}));

  // moving a sibling to the front of the child order puts it below the others
  front.node().setAsFirstSibling();
  tap(at(20, 0));
  EXPECT_EQ(events(), (Events{"Back.down", "Back.up", "Back.click"}));

  // a child lies over its parent; an inactive one catches nothing
  SceneObject& child = probed("Child", {0, 0}, {50, 50}, &back);
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Child.down", "Child.up", "Child.click"}));
  child.setActive(false);
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Back.down", "Back.up", "Back.click"}));
}

TEST_F(UITest, RaycastTargetOffLetsThePointerThrough) {
  probed("Button", {0, 0}, {200, 100});
  SceneObject& cover = probed("Cover", {0, 0}, {400, 400});
  cover.getComponent<Image>()->raycastTarget = false;
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
  cover.getComponent<Image>()->raycastTarget = true;
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.exit", "Cover.down", "Cover.up", "Cover.click"}));
}

TEST_F(UITest, AHitOnAPlainGraphicReachesTheNearestParentWithBehaviours) {
  SceneObject& button = probed("Button", {0, 0}, {200, 100});
  SceneObject& label = box("Label", {0, 0}, {180, 80}, &button);  // an image with no behaviour
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
  EXPECT_EQ(button.getComponent<PointerProbe>()->last.hit, &label);
  // and a plain image on top of everything still blocks what lies below
  box("Blocker", {0, 0}, {400, 400});
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.exit"}));
}

TEST_F(UITest, LeavingSendsExitOnlyToWhatWasLeft) {
  SceneObject& panel = probed("Panel", {0, 0}, {400, 400});
  probed("A", {-100, 0}, {100, 100}, &panel);
  probed("B", {100, 0}, {100, 100}, &panel);
  ui.pointerMove(PointerEvent::kMouse, at(-100, 0));  // over A (inside Panel)
  ui.pointerMove(PointerEvent::kMouse, at(100, 0));   // over B: A is left, Panel is not
  EXPECT_EQ(events(), (Events{"A.exit"}));
  ui.pointerMove(PointerEvent::kMouse, at(0, 0));      // Panel's own area
  ui.pointerMove(PointerEvent::kMouse, at(390, 290));  // off everything
  EXPECT_EQ(events(), (Events{"B.exit", "Panel.exit"}));
}

TEST_F(UITest, TouchesAreRoutedOnePerFinger) {
  probed("Fire", {-200, 0}, {100, 100});
  probed("Pad", {200, 0}, {100, 100});
  ui.pointerDown(1, at(-200, 0));
  ui.pointerDown(2, at(200, 0));
  ui.pointerUp(2, at(200, 0));
  ui.pointerUp(1, at(-200, 0));
  // a lifted finger also leaves what it touched
  EXPECT_EQ(events(), (Events{"Fire.down", "Pad.down", "Pad.up", "Pad.click", "Pad.exit", "Fire.up",
                              "Fire.click", "Fire.exit"}));
  EXPECT_EQ(PointerProbe::log().size(), 0u);
}

TEST_F(UITest, ScriptedClickReachesTheNamedObject) {
  SceneObject& start = probed("Start", {0, 0}, {100, 100});
  probed("Over", {0, 0}, {300, 300});  // covers it: a scripted click does not care
  EXPECT_TRUE(ui.click(start));
  EXPECT_EQ(events(), (Events{"Start.down", "Start.up", "Start.click"}));
  start.setActive(false);
  EXPECT_FALSE(ui.click(start));
  EXPECT_EQ(events(), Events{});
}

TEST_F(UITest, DestroyedPressTargetIsForgotten) {
  SceneObject& o = probed("Gone", {0, 0}, {100, 100});
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));
  world.destroyNow(o);
  ui.pointerMove(PointerEvent::kMouse, at(5, 5));
  ui.pointerUp(PointerEvent::kMouse, at(5, 5));
  EXPECT_EQ(events(), (Events{"Gone.down"}));
}

TEST_F(UITest, HouseAdsInterstitialTakesTheClickAndCloses) {
  probed("Button", {0, -250}, {100, 100});
  AdService::setShared(std::make_unique<HouseAds>());
  auto& ads = static_cast<HouseAds&>(AdService::shared());
  int closed = 0;
  ads.showInterstitial([&] { ++closed; });
  EXPECT_TRUE(ui.isOverUI(at(300, 200)));
  tap(at(0, -250));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads.state().interstitialOpen);
  EXPECT_EQ(events(), Events{});  // the button below never heard of it
  // the banner strip at the bottom takes presses too; above it the game is reachable
  ads.showBanner(BannerPosition::Bottom, BannerSize::Smart);
  tap(at(0, -280));
  EXPECT_EQ(events(), Events{});
  tap(at(0, -230));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
  ads.hideBanner();
  // and both are drawn over everything
  ads.showInterstitial([] {});
  const DrawList& list = ui.build();
  ASSERT_FALSE(list.vertices().empty());
  EXPECT_EQ(list.vertices().back().color.a, 1);
  ads.click();
}

TEST_F(UITest, InputStateFeedsTheMouseTouchesAndKeys) {
  SceneObject& o = probed("Button", {0, 0}, {100, 100});
  Input& in = world.system<Input>();
  auto apply = [&](InputEvent e) {
    in.beginFrame();
    in.apply(e);
    ui.pump(in);
  };
  apply(InputEvent::pointer(at(0, 0).x, at(0, 0).y));
  apply(InputEvent::pointerButton(0, true));
  apply(InputEvent::pointerButton(0, false));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
  // a press and release that arrive in the same frame still click
  in.beginFrame();
  in.apply(InputEvent::pointerButton(0, true));
  in.apply(InputEvent::pointerButton(0, false));
  ui.pump(in);
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
  apply(InputEvent::touch(4, TouchPhase::Began, at(10, 0).x, at(10, 0).y));
  EXPECT_EQ(o.getComponent<PointerProbe>()->last.pointerId, 4);
  apply(InputEvent::touch(4, TouchPhase::Ended, at(10, 0).x, at(10, 0).y));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click", "Button.exit"}));
}

TEST_F(UITest, AFrameOfTheWorldRoutesThatFramesInput) {
  probed("Button", {0, 0}, {100, 100});
  Input& in = world.system<Input>();
  in.apply(InputEvent::pointer(at(0, 0).x, at(0, 0).y));
  in.apply(InputEvent::pointerButton(0, true));
  world.step(1 / 60.f);
  EXPECT_EQ(events(), (Events{"Button.down"}));
  in.apply(InputEvent::pointerButton(0, false));
  world.step(1 / 60.f);
  EXPECT_EQ(events(), (Events{"Button.up", "Button.click"}));
  world.step(1 / 60.f);
  EXPECT_EQ(events(), Events{});
}

TEST_F(UITest, AFingerThePlatformAlsoReportsAsTheMouseClicksOnce) {
  probed("Switch", {0, 0}, {100, 100});
  Input& in = world.system<Input>();
  const vec2 p = at(10, 0);
  const std::vector<InputEvent> touchDown = {InputEvent::touch(7, TouchPhase::Began, p.x, p.y)};
  const std::vector<InputEvent> touchUp = {InputEvent::touch(7, TouchPhase::Ended, p.x, p.y)};
  const std::vector<InputEvent> mouseDown = {InputEvent::pointer(p.x, p.y),
                                             InputEvent::pointerButton(0, true)};
  const std::vector<InputEvent> mouseUp = {InputEvent::pointerButton(0, false)};
  auto cat = [](std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Row {
    const char* order;
    std::vector<std::vector<InputEvent>> frames;
  };
  for (const Row& r : {
           Row{"the page: the touch, then the pointer it stands for",
               {cat(touchDown, mouseDown), cat(touchUp, mouseUp)}},
           Row{"the desktop: the mouse made of the touch comes first",
               {cat(mouseDown, touchDown), cat(mouseUp, touchUp)}},
           Row{"a tap within one frame", {cat(cat(touchDown, mouseDown), cat(touchUp, mouseUp))}},
           Row{"the pointer's release a frame after the finger's",
               {cat(touchDown, mouseDown), touchUp, mouseUp}},
       }) {
    SCOPED_TRACE(r.order);
    for (const auto& frame : r.frames) {
      in.beginFrame();
      for (const InputEvent& e : frame) in.apply(e);
      ui.pump(in);
    }
    for (int i = 0; i < 2; ++i) {  // the ended touch leaves
      in.beginFrame();
      ui.pump(in);
    }
    Events seen = events();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Switch.down"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Switch.click"), 1);
    EXPECT_EQ(seen.back(), "Switch.exit") << "the finger that lifted leaves";
  }
  // a mouse with no finger behind it still presses on its own
  in.beginFrame();
  for (const InputEvent& e : cat(mouseDown, mouseUp)) in.apply(e);
  ui.pump(in);
  EXPECT_EQ(events(), (Events{"Switch.down", "Switch.up", "Switch.click"}));
}
