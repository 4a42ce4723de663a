// The inspector as the UI's top layer: F1 shows it over the game, and what its window takes the
// game's UI does not see.
#include "../ui/PixelFixture.h"

#include "engine/app/Inspector.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"

using namespace uitest;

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
  app::Inspector inspector(world);
  ui.pushLayer(inspector, {layer_order::kTools});
  SceneObject& o = box("Panel", {0, 0}, {100, 100});
  o.addComponent<Slider>();
  auto backend = std::make_unique<QueuedInput>();
  QueuedInput& q = *backend;
  world.system<Input>().setBackend(std::move(backend));
  struct {
    QueuedInput& q;
    void apply(InputEvent e) { q.queue.push_back(e); }
  } in{q};
  Shot before = frame();
  in.apply(InputEvent::keyEvent(Key::F1, true));
  inspector.select(&o);
  Shot shown = frame();
  EXPECT_TRUE(inspector.visible());
  // the window sits in the top-left corner, where the game drew nothing
  int lit = 0;
  for (int y = 450; y < 590; ++y)
    for (int x = 12; x < 400; ++x)
      lit += shown.at(x, y)[0] + shown.at(x, y)[1] + shown.at(x, y)[2] > 60;
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(before.at(100, 500)[0] + before.at(100, 500)[1] + before.at(100, 500)[2], 0);
  in.apply(InputEvent::keyEvent(Key::F1, false));
  frame();
  in.apply(InputEvent::keyEvent(Key::F1, true));
  frame();
  EXPECT_FALSE(inspector.visible());
}

TEST_F(UITest, PressesOnTheInspectorsWindowNeverReachTheGame) {
  app::Inspector inspector(world);
  ui.pushLayer(inspector, {layer_order::kTools});
  // the button lies under the window (its top-left corner and 420 pixels across)
  probed("Button", {-200, 0}, {100, 100});
  Input& in = world.system<Input>();
  auto apply = [&](InputEvent e) {
    in.beginFrame();
    in.apply(e);
    ui.pump(in);
    // the window's frame after the UI's, as painting does
    if (inspector.visible()) inspector.frame(world, &in, {800, 600}, 1 / 60.f);
  };
  apply(InputEvent::keyEvent(Key::F1, true));
  ASSERT_TRUE(inspector.visible());
  apply(InputEvent::pointer(at(-200, 0).x, at(-200, 0).y));
  apply(InputEvent::pointer(at(-200, 0).x, at(-200, 0).y));
  ASSERT_TRUE(inspector.holdsPointer());
  apply(InputEvent::pointerButton(0, true));
  apply(InputEvent::pointerButton(0, false));
  EXPECT_EQ(events(), std::vector<std::string>{});
  // hidden, it takes nothing
  apply(InputEvent::keyEvent(Key::F1, false));
  apply(InputEvent::keyEvent(Key::F1, true));
  ASSERT_FALSE(inspector.visible());
  apply(InputEvent::pointerButton(0, true));
  apply(InputEvent::pointerButton(0, false));
  EXPECT_EQ(events(), (std::vector<std::string>{"Button.down", "Button.up", "Button.click"}));
}
