// The swarm's one renderer: one instanced quad step for every member on its layers, each quad
// centred on its member, stretched along its heading and turned to the camera (a member
// flying at the camera shows its width), and built again without allocating.
#include "Probes.h"

#include "engine/app/Alloc.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SwarmRenderer.h"
#include "engine/swarm/Swarm.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A swarm member that joins while it is on.
class Member : public Component {
  ENGINE_COMPONENT(Member, Component)
 public:
  SwarmSlot slot;
  void onEnable() override { world().system<Swarm>().join(*this, slot, 0.f); }
  void onDisable() override { world().system<Swarm>().leave(slot); }
};
void Member::describe(Describe<Member>&) {}

void expectNear(vec4 a, vec4 b, const char* what) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], 1e-5f) << what << " [" << k << "]";
}

TEST(SwarmRendererTest, OneQuadStepForTheMembersOnItsLayersEachAlongItsHeading) {
  rprobes::registerAll();
  World world;
  Camera& cam = rprobes::makeCamera(world, "Cam", {0, 0, -10});  // looking along +z
  auto& drawer = world.create("Shots").addComponent<SwarmRenderer>();
  drawer.length = 0.5f;
  drawer.width = 0.2f;
  drawer.drawLayers = ~(1 << 5);
  const struct {
    vec3 at, euler;
    int layer;
  } cases[] = {
      {{1, 2, 0}, {0, 90, 0}, 0},   // heading +x
      {{-1, 0, 3}, {0, 0, 90}, 0},  // heading +z, away from the camera
      {{0, 0, 0}, {0, 0, 0}, 5},    // on a layer it does not draw
  };
  for (const auto& c : cases) {
    SceneObject& o = world.create("M");
    o.setLayer(c.layer);
    o.node().setPosition(c.at);
    o.node().setEulerAngles(c.euler);
    o.addComponent<Member>();
  }
  RenderSystem& rs = world.system<RenderSystem>();
  DrawList list;
  rs.updateVisibility();
  rs.buildDrawList(cam, list);
  std::vector<const DrawCommand*> steps;
  for (const DrawCommand& s : list.commands)
    if (s.op == DrawCommand::Op::Meshes) steps.push_back(&s);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]->mesh, Mesh::findAsset("Quad"));
  ASSERT_EQ(steps[0]->count, 2u) << "the member on layer 5 is left out";
  const mat4& first = list.instances[steps[0]->first];
  expectNear(first[0], vec4(0.5f, 0, 0, 0), "along the heading");
  expectNear(first[1], vec4(0, 0.2f, 0, 0), "across it, facing the camera");
  expectNear(first[3], vec4(1, 2, 0, 1), "at the member");
  // heading straight away from the camera: the quad stands on the camera's up instead
  const mat4& second = list.instances[steps[0]->first + 1];
  expectNear(second[0], vec4(0, 0.5f, 0, 0), "along the camera's up");
  expectNear(second[1], vec4(-0.2f, 0, 0, 0), "across it");
  expectNear(second[3], vec4(-1, 0, 3, 1), "at the member");

  int64_t before = app::allocationCount();
  rs.updateVisibility();
  rs.buildDrawList(cam, list);
  EXPECT_EQ(app::allocationCount() - before, 0) << "a warm list allocates nothing";
}

}  // namespace
