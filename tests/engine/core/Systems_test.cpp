// Systems: each runs at the place its type declares, whatever order they were made in, and
// knows its own world from the moment it is attached.
#include "engine/core/Clock.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Input:
      return "Input";
    case Phase::PhysicsStep:
      return "PhysicsStep";
    case Phase::AfterFrame:
      return "AfterFrame";
    case Phase::AfterLateFrame:
      return "AfterLateFrame";
    case Phase::Visibility:
      return "Visibility";
    case Phase::Render:
      return "Render";
    case Phase::EndOfFrame:
      return "EndOfFrame";
  }
  return "?";
}

template <int Order, char Name>
struct Probe : System {
  static constexpr int kOrder = Order;
  World* attachedTo = nullptr;
  std::function<void(Probe&, Phase)> during;
  void onAttach() override { attachedTo = &world(); }
  void onPhase(Phase p) override {
    calls().push_back(std::string(phaseName(p)) + ":" + Name);
    if (during) during(*this, p);
  }
};
using A = Probe<10, 'a'>;
using B = Probe<20, 'b'>;
using C = Probe<30, 'c'>;

// the names that ran in phase p, in the order they ran
std::string ranIn(Phase p) {
  std::string out;
  std::string prefix = std::string(phaseName(p)) + ":";
  for (auto& c : calls())
    if (c.rfind(prefix, 0) == 0) out += c.back();
  return out;
}

constexpr std::array kPhases{Phase::Input,          Phase::PhysicsStep, Phase::AfterFrame,
                             Phase::AfterLateFrame, Phase::Visibility,  Phase::Render,
                             Phase::EndOfFrame};

TEST(Systems, EveryCreationOrderRunsEachPhaseInTheDeclaredOrder) {
  std::string order = "abc";
  do {
    SCOPED_TRACE("made in the order " + order);
    World world;
    world.clock().setFixedDeltaTime(1 / 60.f);  // one physics step in a frame of 1/60 s
    for (char n : order) {
      if (n == 'a') world.system<A>();
      if (n == 'b') world.system<B>();
      if (n == 'c') world.system<C>();
    }
    calls().clear();
    world.step(1 / 60.f);
    for (Phase p : kPhases) EXPECT_EQ(ranIn(p), "abc") << phaseName(p);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Systems, KnowTheirOwnWorldFromAttachmentEvenWhenAnotherIsCurrent) {
  World first;
  World second;  // the current one from here on
  A& a = first.system<A>();
  EXPECT_EQ(a.attachedTo, &first);
  EXPECT_EQ(&a.world(), &first);
  EXPECT_EQ(&second.system<A>().world(), &second);
  EXPECT_NE(&first.system<A>(), &second.system<A>());
}

TEST(Systems, OneMadeDuringAPhaseTakesItsPlaceWithoutRepeatingOrSkippingOthers) {
  World world;
  B& b = world.system<B>();
  b.during = [&](B&, Phase p) {
    if (p != Phase::AfterLateFrame || world.findSystem<A>()) return;
    world.system<A>();  // before b: shifts b in the list
    world.system<C>();  // after b
  };
  calls().clear();
  world.step(1 / 60.f);
  EXPECT_EQ(ranIn(Phase::AfterLateFrame), "bc");  // b once; c after it; a's place had passed
  EXPECT_EQ(ranIn(Phase::Visibility), "abc");
  calls().clear();
  world.step(1 / 60.f);
  EXPECT_EQ(ranIn(Phase::AfterLateFrame), "abc");
}

}  // namespace
