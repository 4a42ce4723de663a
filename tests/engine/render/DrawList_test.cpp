// The neutral half of drawing, without a GPU: what a camera's draw list holds after culling,
// sorting and batching, and that building it again allocates nothing.
#include "Probes.h"

#include "engine/app/Alloc.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Op = DrawCommand::Op;

struct DrawListTest : ::testing::Test {
  DrawListTest() { rprobes::registerAll(); }
  World world;
  Camera* cam = &rprobes::makeCamera(world, "Cam", {0, 0, -10});
  DrawList list;

  // Returns the renderer so that a test can go on to change its layer or material.
  MeshRenderer& mesh(const char* meshName, Material* m, vec3 pos) {
    auto& r = world.create(meshName).addComponent<MeshRenderer>();
    r.setMesh(Mesh::findAsset(meshName));
    r.setSharedMaterial(m);
    r.node().setPosition(pos);
    return r;
  }
  // Visibility has to be brought up to date first, because the draw list is built from its result.
  void build() {
    RenderSystem& rs = world.system<RenderSystem>();
    rs.updateVisibility();
    rs.buildDrawList(*cam, list);
  }
  // Collects the steps of one kind in list order. The pointers lead into list.commands, so they
  // must not be used after another build.
  std::vector<const DrawCommand*> steps(Op op) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : list.commands)
      if (c.op == op) out.push_back(&c);
    return out;
  }
};

TEST_F(DrawListTest, OneMeshThroughOneSharedMaterialIsOneInstancedStepAndTheRestIsCulled) {
  Material* shared = Material::findAsset("Default");
  // Integer division makes rows of ten: x runs from -5 to 4 and y from -2 to 2, all at z 0.
  for (int i = 0; i < 50; ++i) mesh("Cube", shared, {i % 10 - 5.f, i / 10 - 2.f, 0});
  mesh("Cube", shared, {0, 0, -20});  // behind the camera
  mesh("Cube", shared, {0, 0, 5}).object().setLayer(3);
  // Clearing bit 3 hides the cube on layer 3, although it stands in plain view.
  cam->cullingMask = ~(1 << 3);  // a layer the camera does not draw
  MeshRenderer& own = mesh("Cube", shared, {1, 1, 0});
  // Asking for material() gives this renderer a material of its own, so the colour does not spread
  // to the other cubes and the cube can no longer join their batch.
  own.material().setColor(Color(1, 0, 0, 1));  // an instance: a batch of its own
  mesh("Sphere", shared, {2, 0, 0});
  build();
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(list.commands.front().op, Op::View);
  EXPECT_EQ(list.commands.front().targetRect, glm::ivec4(0, 0, 1280, 720));
  auto batches = steps(Op::Meshes);
  // The three batches are the 50 plain cubes, the red cube and the sphere. A batch needs both the
  // same mesh and the same material.
  ASSERT_EQ(batches.size(), 3u);
  uint32_t total = 0;
  for (const DrawCommand* b : batches) {
    total += b->count;
    if (b->material == shared && b->mesh == Mesh::findAsset("Cube"))
      EXPECT_EQ(b->count, 50u);
    else
      EXPECT_EQ(b->count, 1u);
  }
  // Of 54 objects, the one behind the camera and the one on the hidden layer are gone: 50 + 1 + 1
  // = 52.
  EXPECT_EQ(total, 52u);
  EXPECT_EQ(list.instances.size(), 52u);
  // the batch of 50 holds its cubes' own matrices, front to back
  for (const DrawCommand* b : batches) {
    if (b->count != 50) continue;
    // A batch owns the instances from first to first + count - 1. Column 3 of a matrix is its
    // position, and from this camera a larger z is farther away.
    for (uint32_t i = 1; i < b->count; ++i)
      EXPECT_LE(list.instances[b->first + i - 1][3].z, list.instances[b->first + i][3].z);
  }
}

TEST_F(DrawListTest, BlendedItemsDrawAfterOpaqueOnesBySortingOrderThenFarToNear) {
  Material* opaque = Material::findAsset("Default");
  Material* line = Material::findAsset("Default-Line");
  // Both ends of a beam share one z, so the z of any of its vertices tells which beam a step
  // draws.
  auto beam = [&](const char* name, float z, int order) {
    auto& l = world.create(name).addComponent<LineRenderer>();
    l.setSharedMaterial(line);
    l.points = {{-1, 0, z}, {1, 0, z}};
    l.sortingOrder = order;
    return &l;
  };
  beam("Near", 0, 0);
  beam("Far", 20, 0);
  beam("Late", -5, 1);  // nearest, but a higher sorting order draws last
  // The cube is farther away than every beam but still comes first, since opaque items precede
  // blended ones whatever their distance.
  mesh("Cube", opaque, {0, 0, 30});
  build();
  // That is one view, one mesh batch and three beams. The beams share a material yet stay separate
  // steps, which keeps their order.
  ASSERT_EQ(list.commands.size(), 5u);
  EXPECT_EQ(list.commands[1].op, Op::Meshes);
  std::vector<float> zs;
  for (size_t i = 2; i < 5; ++i) {
    const DrawCommand& c = list.commands[i];
    ASSERT_EQ(c.op, Op::Vertices);
    // A line of two points is one segment, drawn as two triangles of three vertices.
    EXPECT_EQ(c.count, 6u);
    EXPECT_EQ(c.material, line);
    zs.push_back(list.vertices[c.first].position.z);
  }
  // Within sorting order 0 the beam at 20 comes before the one at 0. The beam at -5 has order 1
  // and so follows both.
  EXPECT_EQ(zs, (std::vector<float>{20, 0, -5}));
}

TEST_F(DrawListTest, ARectangleWithoutPixelsDrawsNothing) {
  mesh("Cube", Material::findAsset("Default"), {0, 0, 0});
  // The width is zero, so not even the view step may be left in the list.
  cam->rect = {0, 0, 0, 1};
  build();
  EXPECT_TRUE(list.empty());
}

TEST_F(DrawListTest, BuildingAWarmListAllocatesNothing) {
  Material* shared = Material::findAsset("Default");
  for (int i = 0; i < 300; ++i)
    mesh("Cube", shared, {i % 20 - 10.f, i / 20 - 7.f, static_cast<float>(i % 7)});
  auto& l = world.create("Beam").addComponent<LineRenderer>();
  l.points = {{-3, 0, 0}, {0, 1, 0}, {3, 0, 0}};
  auto& ps = world.create("Sparks").addComponent<ParticleSystem>();
  ps.emission.bursts = {{0, 40}};
  // The long lifetime keeps all 40 particles of the burst alive, so each build has the same amount
  // to store.
  ps.main.startLifetime = 100;
  // The particles appear only when the world steps, so this must come before the first build.
  world.step(1 / 60.f);
  int64_t cold = app::allocationCount();
  build();
  ASSERT_GT(app::allocationCount() - cold, 0) << "the first list grows its storage";
  build();
  // The particles alone take 40 * 6 = 240 vertices, and the beam adds more. This proves that the
  // measured build really handles generated geometry as well as meshes.
  ASSERT_GT(list.vertices.size(), 40u * 6);
  int64_t before = app::allocationCount();
  build();
  EXPECT_EQ(app::allocationCount() - before, 0);
}

}  // namespace
