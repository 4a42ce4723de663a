// Visibility: a renderer starts unseen, and its object hears onVisible when the first camera
// sees it and onInvisible when the last one stops seeing it; culling masks and switched-off
// renderers and cameras count.
#include "Probes.h"

#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;
using rprobes::VisibilityProbe;

namespace {

// Places cubes in front of or behind cameras, steps the world and compares the renderer's visible
// state with the callbacks a probe on the same object has counted. Visibility is worked out during
// a frame, so a test moves something, calls frame() and then looks; switching a renderer off is
// the exception and takes effect at once. The later tests cover callbacks that change the world or
// the handler list while they are being called.
struct VisibilityTest : ::testing::Test {
  VisibilityTest() { rprobes::registerAll(); }
  World world;
  SceneObject& target(vec3 pos, const char* name = "Target") {
    SceneObject& o = world.create(name);
    o.node().setPosition(pos);
    o.addComponent<MeshRenderer>().setMesh(Mesh::findAsset("Cube"));
    return o;
  }
  void frame() { world.step(1 / 60.f); }
};

TEST_F(VisibilityTest, StartsUnseenThenHearsEnterAndLeave) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  SceneObject& o = target({0, 0, 10});
  auto& probe = o.addComponent<VisibilityProbe>();
  auto* r = o.getComponent<MeshRenderer>();
  EXPECT_FALSE(r->isVisible());
  // Adding the renderer tells the probe nothing; the first news can come with a frame.
  EXPECT_EQ(probe.visible, 0);
  frame();
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(probe.visible, 1);
  frame();
  EXPECT_EQ(probe.visible, 1);        // only changes are told
  o.node().setPosition({0, 0, -10});  // behind the camera
  frame();
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(probe.invisible, 1);
  // The cube is still at z -10, so a half turn of the camera brings it back into view without the
  // cube moving.
  cam.node().setEulerAngles({0, 180, 0});  // turn round to face it
  frame();
  EXPECT_EQ(probe.visible, 2);
}

TEST_F(VisibilityTest, OutOfSightFromTheStartNeverHearsAnything) {
  rprobes::makeCamera(world, "Cam");
  SceneObject& o = target({0, 0, -10});
  auto& probe = o.addComponent<VisibilityProbe>();
  for (int i = 0; i < 3; ++i) frame();
  // The sum is zero only if neither callback came, so an object that was not seen gets no
  // onInvisible either.
  EXPECT_EQ(probe.visible + probe.invisible, 0);
}

// bounds are kept between frames: every way they can change must still be seen
TEST_F(VisibilityTest, BoundsFollowAParentsMoveAMeshChangeAndAClonesOwnPlace) {
  rprobes::makeCamera(world, "Cam");
  SceneObject& holder = world.create("Holder");
  SceneObject& o = target({0, 0, 10});
  o.node().setParent(&holder.node());
  auto* r = o.getComponent<MeshRenderer>();
  frame();
  ASSERT_TRUE(r->isVisible());
  // The child keeps its local z of 10, so it ends up at -30 + 10 = -20 although its own node was
  // not touched.
  holder.node().setPosition({0, 0, -30});  // carried behind the camera
  frame();
  EXPECT_FALSE(r->isVisible());
  holder.node().setPosition({0, 0, 0});
  frame();
  ASSERT_TRUE(r->isVisible());

  // The clone is placed at z -10 while the original stays visible at z 10, so bounds carried over
  // from the original would wrongly show it.
  SceneObject& copy = world.clone(o, {0, 0, -10}, quat(1, 0, 0, 0));
  frame();
  EXPECT_FALSE(copy.getComponent<MeshRenderer>()->isVisible());

  // A private copy, so that editing the bounds below leaves the shared Cube asset alone.
  Mesh mesh = *Mesh::findAsset("Cube");
  r->setMesh(&mesh);
  frame();
  ASSERT_TRUE(r->isVisible());
  // No renderer method is called here; the change must be noticed from the mesh. With the object
  // at z 10 the centre lands at 10 - 40 = -30.
  mesh.bounds.center = {0, 0, -40};  // the mesh itself now lies behind the camera
  frame();
  EXPECT_FALSE(r->isVisible());
  mesh.bounds.center = {0, 0, 0};
  frame();
  ASSERT_TRUE(r->isVisible());

  // The local mesh dies at the end of this body, before the fixture's world, so the renderer must
  // let go of it first.
  r->setMesh(Mesh::findAsset("Cube"));
}

TEST_F(VisibilityTest, TwoCamerasSeeItUntilBothHaveLostIt) {
  Camera& front = rprobes::makeCamera(world, "Front");
  Camera& back = rprobes::makeCamera(world, "Back");
  back.node().setEulerAngles({0, 180, 0});
  SceneObject& o = target({0, 0, 10});
  auto& probe = o.addComponent<VisibilityProbe>();
  frame();
  EXPECT_EQ(probe.visible, 1);
  o.node().setPosition({0, 0, -10});  // from the front camera's view into the back one's
  frame();
  EXPECT_EQ(probe.visible, 1);
  EXPECT_EQ(probe.invisible, 0);
  // The front camera still looks along +z and the cube is at z -10, so the back camera was the
  // last to see it.
  back.setEnabled(false);
  frame();
  EXPECT_EQ(probe.invisible, 1);
  front.node().setEulerAngles({0, 180, 0});
  frame();
  EXPECT_EQ(probe.visible, 2);
}

TEST_F(VisibilityTest, CullingMaskHidesLayersTheCameraDoesNotDraw) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  // Clears bit 5 and leaves the other layers drawn.
  cam.cullingMask = ~(1 << 5);
  SceneObject& o = target({0, 0, 10});
  o.setLayer(5);
  auto& probe = o.addComponent<VisibilityProbe>();
  frame();
  EXPECT_EQ(probe.visible, 0);
  o.setLayer(0);
  frame();
  EXPECT_EQ(probe.visible, 1);
}

TEST_F(VisibilityTest, SwitchingTheRendererOffMakesItUnseenAndOnStartsUnseenAgain) {
  rprobes::makeCamera(world, "Cam");
  SceneObject& o = target({0, 0, 10});
  auto& probe = o.addComponent<VisibilityProbe>();
  auto* r = o.getComponent<MeshRenderer>();
  frame();
  r->setEnabled(false);
  // Checked without a frame in between: disabling clears the state and tells the probe
  // immediately.
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(probe.invisible, 1);
  frame();
  EXPECT_EQ(probe.visible, 1);
  r->setEnabled(true);
  frame();
  EXPECT_EQ(probe.visible, 2);
}

TEST_F(VisibilityTest, AVisibilityCallbackMayDestroyAnotherRendererToldInTheSamePass) {
  rprobes::makeCamera(world, "Cam");
  SceneObject& first = target({-1, 0, 10}, "First");
  SceneObject& second = target({1, 0, 10}, "Second");
  auto& killer = first.addComponent<rprobes::DestroyOnVisible>();
  auto& victimProbe = second.addComponent<VisibilityProbe>();
  killer.victim = Ref<SceneObject>(&second);
  // The probe dies with its object, so it is watched through a Ref, which turns false, and not
  // through the plain reference.
  Ref<VisibilityProbe> victimRef(&victimProbe);
  frame();
  EXPECT_EQ(world.system<RenderSystem>().entries().size(), 1u);
  EXPECT_FALSE(victimRef);
  // One more frame walks the renderer list after the removal.
  frame();
}

TEST_F(VisibilityTest, EveryRunningCameraIsToldBeforeCullAndAfterRenderInDepthOrder) {
  std::vector<std::string> journal;
  Camera& a = rprobes::makeCamera(world, "A");
  Camera& b = rprobes::makeCamera(world, "B");
  // A is created first but has the higher depth, so the order B, A below comes from depth and not
  // from creation.
  a.depth = 3;
  b.depth = -1;
  a.object().addComponent<VisibilityProbe>().journal = &journal;
  b.object().addComponent<VisibilityProbe>().journal = &journal;
  std::vector<std::string> global;
  int pre =
      Camera::addPreCullHandler([&](Camera& c) { global.push_back("pre " + c.object().name()); });
  int post = Camera::addPostRenderHandler(
      [&](Camera& c) { global.push_back("post " + c.object().name()); });
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"B.beforeCull", "B.afterRender", "A.beforeCull",
                                               "A.afterRender"}));
  EXPECT_EQ(global, (std::vector<std::string>{"pre B", "post B", "pre A", "post A"}));
  // The handlers are registered on the Camera class and capture locals of this test, so they must
  // go before it ends.
  Camera::removeHandler(pre);
  Camera::removeHandler(post);
  frame();
  EXPECT_EQ(global.size(), 4u);
}

TEST_F(VisibilityTest, AHandlerMayUnsubscribeItselfWhileBeingCalled) {
  rprobes::makeCamera(world, "Cam");
  int calls = 0;
  // Declared before the lambda so that it can be captured by reference; it holds the real id by
  // the time a frame calls the handler.
  int id = 0;
  id = Camera::addPreCullHandler([&](Camera&) {
    ++calls;
    Camera::removeHandler(id);
    Camera::addPostRenderHandler([](Camera&) {});  // and subscribe another meanwhile
  });
  frame();
  frame();
  EXPECT_EQ(calls, 1);
}

}  // namespace
