// The modal layers over the canvases: the topmost takes the pointer first, removing it gives
// the pointer back, drop-downs and pop-ups stack, and bands keep the house ads above pop-ups.
#include "UIFixture.h"

#include "engine/ads/HouseAds.h"
#include "engine/ui/Dropdown.h"

#include <algorithm>

using namespace uitest;

namespace {

using Events = std::vector<std::string>;

/// A pop-up over a screen rectangle that notes what reaches it and draws itself in one colour.
struct Popup final : ModalLayer {
  Popup(std::string name, Rect area, bool modal = false)
      : name(std::move(name)), area(area), modal(modal) {}
  std::string name;
  Rect area;
  bool modal;
  Color color{1, 0, 0, 1};
  bool hitTest(vec2 p) override { return area.contains(p); }
  bool blocks() const override { return modal; }
  void pointerDown(const PointerEvent&) override { PointerProbe::log().push_back(name + ".down"); }
  void pointerMove(const PointerEvent&) override { PointerProbe::log().push_back(name + ".move"); }
  void pointerUp(const PointerEvent&) override { PointerProbe::log().push_back(name + ".up"); }
  void draw(LayerDraw& d) override { d.panel(area, color); }
};

Rect around(vec2 centre, float half) { return {centre - vec2(half), centre + vec2(half)}; }

}  // namespace

TEST_F(UITest, TheTopLayerTakesThePointerBeforeTheOneBelowAndTheCanvas) {
  probed("Button", {0, 0}, {100, 100});
  Popup lower("Lower", around(at(0, 0), 100)), upper("Upper", around(at(0, 0), 30));
  LayerId below = ui.pushLayer(lower);
  LayerId above = ui.pushLayer(upper);
  // where both lie the upper takes it; beside the upper, the lower; beside both, the canvas
  for (auto [point, taker] :
       {std::pair{at(0, 0), "Upper"}, {at(60, 0), "Lower"}, {at(0, 250), ""}}) {
    tap(point);
    Events want =
        *taker ? Events{std::string(taker) + ".down", std::string(taker) + ".up"} : Events{};
    EXPECT_EQ(events(), want) << taker;
  }
  EXPECT_TRUE(ui.isOverUI(at(60, 0)));
  // removing the upper gives the point to the lower, removing that gives it to the canvas
  ui.removeLayer(above);
  EXPECT_FALSE(ui.hasLayer(above));
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Lower.down", "Lower.up"}));
  ui.removeLayer(below);
  ui.removeLayer(below);  // a stale handle names nothing
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
}

TEST_F(UITest, ALayerThatTookAPressKeepsThePointerUntilReleased) {
  probed("Button", {0, 0}, {100, 100});
  Popup pop("Pop", around(at(0, 0), 20));
  LayerId id = ui.pushLayer(pop);
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));
  ui.pointerMove(PointerEvent::kMouse, at(40, 0));  // over the button now, still the pop-up's
  ui.pointerUp(PointerEvent::kMouse, at(40, 0));
  EXPECT_EQ(events(), (Events{"Pop.down", "Pop.move", "Pop.up"}));
  // a modal layer takes presses beside it too
  pop.modal = true;
  tap(at(300, 250));
  EXPECT_EQ(events(), (Events{"Pop.down", "Pop.up"}));
  // a layer removed while it holds a press: the release reaches nobody, the next press the canvas
  ui.pointerDown(PointerEvent::kMouse, at(0, 0));
  ui.removeLayer(id);
  ui.pointerUp(PointerEvent::kMouse, at(0, 0));
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Pop.down", "Button.down", "Button.up", "Button.click"}));
}

TEST_F(UITest, LayersDrawOverTheCanvasesInStackOrder) {
  box("Back", {0, 0}, {400, 400});
  Popup lower("Lower", around(at(0, 0), 100)), upper("Upper", around(at(0, 0), 30));
  lower.color = {0, 1, 0, 1};
  upper.color = {0, 0, 1, 1};
  ui.pushLayer(lower);
  LayerId top = ui.pushLayer(upper);
  EXPECT_EQ(ui.build().vertices().back().color, upper.color);
  ui.removeLayer(top);
  EXPECT_EQ(ui.build().vertices().back().color, lower.color);
}

TEST_F(UITest, AComponentsLayerGoesWhenTheComponentStops) {
  probed("Button", {0, 0}, {100, 100});
  SceneObject& owner = world.create("Owner");
  Counter& c = owner.addComponent<Counter>();
  Popup pop("Pop", around(at(0, 0), 300), true);
  LayerId id = ui.pushLayer(pop, {layer_order::kGame, &c});
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Pop.down", "Pop.up"}));
  world.destroyNow(owner);
  EXPECT_FALSE(ui.hasLayer(id));
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Button.down", "Button.up", "Button.click"}));
}

TEST_F(UITest, TwoDropdownsStackAndCloseTopFirst) {
  auto dropdown = [&](const char* name, vec2 pos) -> Dropdown& {
    Dropdown& d = box(name, pos, {200, 40}).addComponent<Dropdown>();
    d.setOptions({"a", "b", "c"});
    return d;
  };
  Dropdown& first = dropdown("First", {-250, 200});
  Dropdown& second = dropdown("Second", {250, 200});
  first.show();
  second.show();
  ASSERT_TRUE(first.isExpanded());
  ASSERT_TRUE(second.isExpanded());
  // a press on the first list's third row is taken by the second list, which only closes
  tap(at(-250, 200 - 20 - 40 * 2 - 20));
  EXPECT_FALSE(second.isExpanded());
  EXPECT_TRUE(first.isExpanded());
  EXPECT_EQ(first.value(), 0);
  // now the first list has the pointer
  tap(at(-250, 200 - 20 - 40 * 2 - 20));
  EXPECT_FALSE(first.isExpanded());
  EXPECT_EQ(first.value(), 2);
  EXPECT_EQ(second.value(), 0);
}

TEST_F(UITest, TheHouseAdsStayAbovePopupsOpenedAfterThem) {
  AdService::setShared(std::make_unique<HouseAds>());
  HouseAds& ads = *HouseAds::shared();
  int closed = 0;
  ads.showInterstitial([&] { ++closed; });
  Popup pop("Pop", around(at(0, 0), 100), true);
  LayerId popup = ui.pushLayer(pop);
  tap(at(0, 0));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(events(), Events{});
  tap(at(0, 0));
  EXPECT_EQ(events(), (Events{"Pop.down", "Pop.up"}));
  // with another service installed there are no house ads to show or to take presses
  ads.showInterstitial([] {});
  ui.removeLayer(popup);
  struct Network : AdService {
    void initialise() override {}
    void showBanner(BannerPosition, BannerSize) override {}
    void hideBanner() override {}
    void showInterstitial(std::function<void()>) override {}
  };
  AdService::setShared(std::make_unique<Network>());
  EXPECT_EQ(HouseAds::shared(), nullptr);
  EXPECT_FALSE(ui.isOverUI(at(300, 250)));
  AdService::setShared(nullptr);  // the next user gets fresh house ads
}

TEST_F(UITest, TheHouseAdsSayWhatTheGameSet) {
  AdService::setShared(std::make_unique<HouseAds>());
  HouseAds& ads = *HouseAds::shared();
  HouseAdTexts saved = houseAdTexts();
  ads.showBanner(BannerPosition::Bottom, BannerSize::Smart);
  auto bannerQuads = [&](const char* line) {
    HouseAdTexts t;
    t.banner = line;
    setHouseAdTexts(t);
    return ui.build().vertices().size() / 4;
  };
  // one quad per visible glyph, after the strip itself
  EXPECT_EQ(bannerQuads("IIII") - bannerQuads("II"), 2u);
  // interstitial lines follow one another, one per interstitial, and wrap around
  for (auto [creative, line] : {std::pair{0, "one"}, {1, "two"}, {2, "one"}, {-1, "two"}}) {
    setHouseAdTexts({"b", {"one", "two"}, "close"});
    EXPECT_EQ(interstitialText(creative), line) << creative;
  }
  setHouseAdTexts(saved);
  ads.hideBanner();
}

TEST_F(UITest, TheHouseAdsTextsStayOnAnUprightPhonesScreen) {
  AdService::setShared(std::make_unique<HouseAds>());
  HouseAds& ads = *HouseAds::shared();
  HouseAdTexts saved = houseAdTexts();
  const vec2 screen{720, 1280};
  ui.setScreenSize(screen);
  auto glyphsOf = [](std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c != ' '; }));
  };
  // a line wider than the screen, a word wider than the screen, and a paragraph
  for (const char* line :
       {"Shmup: the next stage waits!", "Unbelievablyextraordinarilyoverwhelmingly",
        "Fly over the night sea, break every wave of ships, take the boss apart and come back "
        "for the next stage: it waits for you with more of everything"}) {
    SCOPED_TRACE(line);
    setHouseAdTexts({line, {line}, "Tap"});
    ads.showBanner(BannerPosition::Bottom, BannerSize::Smart);
    ads.showInterstitial([] {});
    const DrawList& list = ui.build();
    // the strip, the interstitial's backdrop, then every glyph of the banner, the line and the hint
    EXPECT_EQ(list.vertices().size() / 4, 2 + 2 * glyphsOf(line) + glyphsOf("Tap"));
    for (const auto& v : list.vertices()) {
      EXPECT_GE(v.position.x, 0);
      EXPECT_LE(v.position.x, screen.x);
      EXPECT_GE(v.position.y, 0);
      EXPECT_LE(v.position.y, screen.y);
    }
    ads.click();
    ads.hideBanner();
  }
  setHouseAdTexts(saved);
  ui.setScreenSize({800, 600});
}
