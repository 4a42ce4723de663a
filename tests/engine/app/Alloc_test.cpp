// Allocations counted by call site: a site that allocates is found with its count while
// recording runs, nothing is counted by site once it stops, and starting again starts afresh.
#include "engine/app/Alloc.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// one call site, out of line so its allocations are its own
[[gnu::noinline]] void allocateFrom(int times) {
  for (int i = 0; i < times; ++i) {
    auto p = std::make_unique<long[]>(4 + static_cast<size_t>(i));
    asm volatile("" : : "r"(p.get()) : "memory");
  }
}

int64_t countOfBusiest(const std::vector<engine::app::AllocationSite>& sites) {
  return sites.empty() ? 0 : sites.front().count;
}

TEST(AllocationSites, ASiteIsCountedWhileRecordingAndOnlyThen) {
  engine::app::recordAllocationSites(true);
  allocateFrom(500);
  engine::app::recordAllocationSites(false);
  auto sites = engine::app::allocationSites();
  ASSERT_FALSE(sites.empty());
  // most allocations first: the loop's site leads with every one of its allocations
  EXPECT_EQ(countOfBusiest(sites), 500);
  EXPECT_TRUE(std::is_sorted(sites.begin(), sites.end(),
                             [](const auto& a, const auto& b) { return a.count > b.count; }));
  EXPECT_NE(engine::app::describeSite(sites.front().where).find("+0x"), std::string::npos)
      << engine::app::describeSite(sites.front().where);

  allocateFrom(100);  // not recording: the sites stay as they were
  EXPECT_EQ(countOfBusiest(engine::app::allocationSites()), 500);

  engine::app::recordAllocationSites(true);  // afresh
  allocateFrom(7);
  engine::app::recordAllocationSites(false);
  EXPECT_EQ(countOfBusiest(engine::app::allocationSites()), 7);
}

TEST(WarmPaths, AWalkOverEveryObjectAllocatesNothingOnceWarm) {
  engine::World world;
  engine::SceneObject& stage = world.create("Stage");
  for (int i = 0; i < 50; ++i) world.create("Shot", &stage.node());
  int seen = 0;
  // a callable as large as the pilot's, nested once: the first walk warms the stack
  auto walk = [&] {
    world.forEachObject([&, &s = seen, stagePtr = &stage](engine::SceneObject& o) {
      ++s;
      if (&o == stagePtr) world.forEachObject([&](engine::SceneObject&) { ++seen; });
    });
  };
  walk();
  seen = 0;
  int64_t before = engine::app::allocationCount();
  walk();
  EXPECT_EQ(engine::app::allocationCount() - before, 0);
  EXPECT_EQ(seen, 2 * 51);
}

}  // namespace
