// Core on its own floor: a program that links only core and math makes a world, adds
// components by their kind, steps frames with the clock, and runs a timed sequence to its end.
#include "engine/core/Clock.h"
#include "engine/core/Pool.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using engine::ComponentKind;

struct Ticker : engine::Behaviour {
  static constexpr const char* kTypeName = "Ticker";
  // core never asks a component for its reflected description
  [[noreturn]] const engine::TypeInfo& type() const override { std::abort(); }
  void onFrame() override { ++frames; }
  engine::Sequence Blink(std::vector<double>& at) {
    at.push_back(world().clock().time());
    co_await engine::seconds(0.25);
    at.push_back(world().clock().time());
    co_await engine::nextFrame();
    at.push_back(world().clock().time());
  }
  int frames = 0;
};

template <class T>
ComponentKind kindOf(int id) {
  return {T::kTypeName, id, []() -> std::unique_ptr<engine::PoolBase> {
            return std::make_unique<engine::Pool<T>>();
          }};
}

TEST(CoreAlone, FramesRunCallbacksAndSequencesOnTheClock) {
  engine::World world;
  ComponentKind kind = kindOf<Ticker>(0);
  engine::SceneObject& o = world.create("ticker");
  auto& t = static_cast<Ticker&>(o.addComponent(kind));
  EXPECT_EQ(world.pool(kind)->size(), 1u);
  std::vector<double> at;
  t.startSequence(t.Blink(at));
  for (int i = 0; i < 5; ++i) world.step(0.1f);
  EXPECT_EQ(t.frames, 5);
  EXPECT_EQ(world.clock().frameCount(), 5);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_DOUBLE_EQ(at[0], 0.0);   // a sequence runs to its first wait at once
  EXPECT_NEAR(at[1], 0.3, 1e-6);  // the first frame at or past 0.25 s
  EXPECT_NEAR(at[2], 0.4, 1e-6);  // and the frame after
  world.destroy(o);
  world.step(0.1f);
  EXPECT_EQ(world.pool(kind)->size(), 0u);
}

}  // namespace
