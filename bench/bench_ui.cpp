// A menu screen's worth of UI each frame: layout, draw-list building and pointer routing over
// a canvas of buttons with labels, gauges and a scrolling list, also with an open drop-down
// list and the house banner as layers over it. allocs_per_frame should read 0 once the pools
// and the glyph atlas are warm.
#include "engine/ads/HouseAds.h"
#include "engine/app/Alloc.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;
using namespace engine::ui;

namespace {

// Builds a canvas holding a grid of labelled buttons, then times two per-frame costs on it:
// rebuilding the draw list and routing a mouse position. Each benchmark constructs its own Menu,
// whose constructor ends with one build so that the timed loop starts warm. The two build
// benchmarks read the global allocation counter around each build() and divide the sum by the
// iterations. The layered one first opens a drop-down and installs a banner in the process-wide ad
// service, which it has to take out again afterwards.
struct Menu {
  World world;
  UISystem& ui = world.system<UISystem>();
  explicit Menu(int buttons) {
    ui.setScreenSize({1080, 1920});
    SceneObject& canvas = world.create("Canvas");
    canvas.addComponent<Canvas>().referenceResolution = {1080, 1920};
    for (int i = 0; i < buttons; ++i) {
      SceneObject& b = world.create("Button" + std::to_string(i), &canvas.node());
      RectNode& r = b.addComponent<RectNode>();
      r.sizeDelta = {200, 60};
      // Four columns 240 apart and rows 70 apart: i = 5 is column 1, row 1, so x = 240 - 360 =
      // -120 and y = 70 - 900 = -830.
      r.setAnchoredPosition(
          {static_cast<float>(i % 4) * 240 - 360, static_cast<float>(i / 4) * 70 - 900});
      b.addComponent<Image>();
      b.addComponent<Button>();
      SceneObject& label = world.create("Label", &b.node());
      RectNode& lr = label.addComponent<RectNode>();
      lr.anchorMin = {0, 0};
      lr.anchorMax = {1, 1};
      lr.sizeDelta = {0, 0};
      Text& t = label.addComponent<Text>();
      t.text = "Stage " + std::to_string(i + 1);
      t.fontSize = 28;
      t.alignment = TextAlign::MiddleCenter;
      // The label covers its whole button, so it must not take pointer hits itself.
      t.raycastTarget = false;
    }
    ui.build();  // warm: glyphs rasterised, buffers grown
  }
};

void BM_BuildFrame(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    int64_t before = app::allocationCount();
    const DrawList& l = m.ui.build();
    // Handing over the vertex pointer keeps the optimiser from discarding the build.
    benchmark::DoNotOptimize(l.vertices().data());
    allocs += app::allocationCount() - before;
    ++frames;
  }
  state.counters["widgets"] = static_cast<double>(state.range(0));
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_BuildFrame)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameUnderLayers(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  SceneObject& box = m.world.create("FireMode", &m.world.find("Canvas")->node());
  box.addComponent<RectNode>().sizeDelta = {400, 80};
  Dropdown& list = box.addComponent<Dropdown>();
  list.setOptions({"Fire forever", "Autofire", "Charge shot", "Laser"});
  list.show();
  // Passing a unique_ptr<HouseAds> picks the overload that also records the house ads, so
  // HouseAds::shared() finds them.
  AdService::setShared(std::make_unique<HouseAds>());
  AdService::shared().showBanner(BannerPosition::Bottom, BannerSize::Smart);
  // The constructor's build ran before the list and banner existed; this untimed one warms them
  // too.
  m.ui.build();
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    int64_t before = app::allocationCount();
    const DrawList& l = m.ui.build();
    benchmark::DoNotOptimize(l.vertices().data());
    allocs += app::allocationCount() - before;
    ++frames;
  }
  // The service outlives the Menu, so it is removed here to keep the banner out of later
  // benchmarks.
  AdService::setShared(nullptr);
  state.counters["widgets"] = static_cast<double>(state.range(0));
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_BuildFrameUnderLayers)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PointerSweep(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    // The wrap tests the old x, so a sweep goes 1078, 1085, 0, with one position just past the
    // right edge.
    x = x > 1080 ? 0 : x + 7;
    m.ui.pointerMove(PointerEvent::kMouse, {x, 960});
  }
  state.counters["widgets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PointerSweep)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
