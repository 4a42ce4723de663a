// Offscreen pixel probes: what the UI draws lands where its layout says. Skipped without EGL.
#include "UIFixture.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/Slider.h"

using namespace uitest;

namespace {
// The pixels are copied out of the device, so a shot stays as it was while later frames are drawn,
// and two shots can be compared.
struct Shot {
  int width, height;
  std::vector<uint8_t> rgba;  // top row first
  const uint8_t* at(int x, int y) const {  // y from the bottom, like the UI
    // Rows are stored from the top, so y is flipped: in an 800 by 600 shot, y 0 reads row 599 and
    // y 599 reads row 0. Nothing checks the range; x and y must lie inside the picture.
    return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  }
};
}  // namespace

class PixelTest : public UITest {
 protected:
  void SetUp() override {
    // one device for the whole run, as GL drivers do not expect to be set up again and again
    static std::string err;
    // release() gives up ownership, so the device is never destroyed. The static runs its
    // initialiser once, so a failure is kept too, and later tests skip with the same err.
    static GraphicsDevice* shared = GraphicsDevice::createOffscreen(800, 600, &err).release();
    device = shared;
    if (!device) GTEST_SKIP() << "no offscreen GL device: " << err;
    world.system<RenderSystem>().setDevice(device);
  }
  Shot frame() {
    world.step(1 / 60.f);
    Shot s{device->width(), device->height(), {}};
    device->readPixels(s.rgba);
    return s;
  }
  GraphicsDevice* device = nullptr;
};

TEST_F(PixelTest, SliderFillCoversItsFractionOfTheBar) {
  SceneObject& o = box("Slider", {0, 0}, {400, 40}, nullptr, false);
  SceneObject& bg = box("Background", {0, 0}, {400, 40}, &o);
  bg.getComponent<Image>()->color = {0, 0, 1, 1};
  SceneObject& area = box("Fill Area", {0, 0}, {0, 0}, &o, false);
  // Anchors from corner to corner with no size of its own stretch the area over the whole bar, so
  // the fill is measured against 400 pixels.
  area.getComponent<RectNode>()->anchorMin = {0, 0};
  area.getComponent<RectNode>()->anchorMax = {1, 1};
  SceneObject& fill = box("Fill", {0, 0}, {0, 0}, &area);
  fill.getComponent<RectNode>()->anchorMin = {0, 0};
  fill.getComponent<RectNode>()->anchorMax = {1, 1};
  fill.getComponent<Image>()->color = {1, 0, 0, 1};
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(100);
  for (float v : {25.f, 60.f}) {
    s.setValue(v);
    Shot shot = frame();
    int red = 0, blue = 0;
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.at(x, 300);
      // Blended edge pixels pass neither test; the tolerance of 2 below allows for them. At value
      // 25 the row should hold 100 red and 300 blue, at 60 it should hold 240 and 160.
      if (p[0] > 200 && p[2] < 50) ++red;
      if (p[2] > 200 && p[0] < 50) ++blue;
    }
    EXPECT_NEAR(red, 400 * v / 100, 2) << "value " << v;
    EXPECT_NEAR(blue, 400 - 400 * v / 100, 2) << "value " << v;
    // The counts alone would accept a fill of the right width in the wrong place. The bar is
    // centred in 800 pixels, so it starts at 200.
    EXPECT_GT(shot.at(200 + 2, 300)[0], 200) << "the fill starts at the bar's left end";
  }
}

TEST_F(PixelTest, TextInkStaysInsideItsMeasuredWidth) {
  SceneObject& o = box("Label", {0, 0}, {400, 60}, nullptr, false);
  Text& t = o.addComponent<Text>();
  t.text = "1000";
  t.fontSize = 40;
  t.alignment = TextAlign::MiddleLeft;
  Shot shot = frame();
  int first = -1, last = -1;
  for (int y = 270; y < 330; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y)[0] > 128) {
        // The scan goes row by row, so the leftmost ink may turn up in a later row.
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  ASSERT_GE(first, 0) << "no text was drawn";
  EXPECT_GE(first, 200);
  EXPECT_LE(last, 200 + t.preferredWidth() + 1);
  EXPECT_GT(last, 200 + t.preferredWidth() * 0.8f);
}

namespace {
/// Hands the input the events queued for the next frame, as a live backend would.
struct QueuedInput : InputBackend {
  std::vector<InputEvent> queue;
  void poll(Input& input, int64_t, double) override {
    for (auto& e : queue) input.apply(e);
    queue.clear();
  }
};
}  // namespace

TEST_F(PixelTest, F1ShowsTheInspectorOverTheGame) {
  SceneObject& o = box("Panel", {0, 0}, {100, 100});
  o.addComponent<Slider>();
  auto backend = std::make_unique<QueuedInput>();
  // Taken before the move below: the unique_ptr changes hands but the backend stays where it is,
  // so the reference still reaches its queue.
  QueuedInput& q = *backend;
  world.system<Input>().setBackend(std::move(backend));
  struct {
    QueuedInput& q;
    void apply(InputEvent e) { q.queue.push_back(e); }
  } in{q};
  Shot before = frame();
  in.apply(InputEvent::keyEvent(Key::F1, true));
  ui.inspector().select(&o);
  Shot shown = frame();
  EXPECT_TRUE(ui.inspector().visible());
  // the window sits in the top-left corner, where the game drew nothing
  int lit = 0;
  // The sum is taken before the comparison, so each pixel adds 0 or 1 to lit, out of 140 rows of
  // 388.
  for (int y = 450; y < 590; ++y)
    for (int x = 12; x < 400; ++x) lit += shown.at(x, y)[0] + shown.at(x, y)[1] + shown.at(x, y)[2] > 60;
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(before.at(100, 500)[0] + before.at(100, 500)[1] + before.at(100, 500)[2], 0);
  // The release gets a frame of its own, so the second press arrives with the key up.
  in.apply(InputEvent::keyEvent(Key::F1, false));
  frame();
  in.apply(InputEvent::keyEvent(Key::F1, true));
  frame();
  EXPECT_FALSE(ui.inspector().visible());
}
