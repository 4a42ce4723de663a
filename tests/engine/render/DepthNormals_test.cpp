// The depth-and-normals image of a camera: which steps of its list reach it and through which
// shader (no GPU), and what its pixels hold once drawn (offscreen device, skipped without one).
#include "Probes.h"

#include "engine/app/Alloc.h"
#include "engine/reflect/Codec.h"
#include "engine/render/DepthNormals.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

using namespace engine;

namespace {

using Op = DrawCommand::Op;

// Members are built in the order they are declared, so world must stay above cam, which is created
// in it. They are destroyed in reverse, so the pass goes before the world.
struct DepthNormalsList : ::testing::Test {
  DepthNormalsList() { rprobes::registerAll(); }
  World world;
  Camera* cam = &rprobes::makeCamera(world, "Cam", {0, 0, -10});
  DrawList list, out;
  DepthNormalsPass pass;

  // The name serves both as the object's name and as the key of the mesh asset.
  void mesh(const char* meshName, Material* m, vec3 pos) {
    auto& r = world.create(meshName).addComponent<MeshRenderer>();
    r.setMesh(Mesh::findAsset(meshName));
    r.setSharedMaterial(m);
    r.node().setPosition(pos);
  }
  // The order matters: visibility feeds the camera's draw list, and the pass derives its own list
  // from that one. Both lists are reused from call to call, which the allocation test relies on.
  void build() {
    RenderSystem& rs = world.system<RenderSystem>();
    rs.updateVisibility();
    rs.buildDrawList(*cam, list);
    pass.build(*cam, list, out);
  }
};

// Four objects are in view, but the transparent sphere and the line get no step. The cube goes
// through the general shader and the ocean quad through the one its own shader names.
TEST_F(DepthNormalsList, OnlyOpaqueMeshesReachTheImageThroughTheirCompanionShader) {
  Material glass(Shader::find("UnlitTransparent"));
  Material sea(Shader::find("Ocean"));
  mesh("Cube", Material::findAsset("Default"), {0, 0, 0});
  mesh("Sphere", &glass, {1, 0, 0});
  mesh("Quad", &sea, {-1, 0, 0});
  world.create("Beam").addComponent<LineRenderer>().points = {{-3, 0, 0}, {3, 0, 0}};
  build();
  ASSERT_FALSE(out.empty());
  const DrawCommand& view = out.commands.front();
  EXPECT_EQ(view.op, Op::View);
  EXPECT_EQ(view.target, &pass.target());
  // The image has the size of the camera's rectangle but starts at 0, 0, since it is a target of
  // its own and not a part of the screen.
  EXPECT_EQ(view.targetRect, glm::ivec4(0, 0, list.commands.front().targetRect.z,
                                        list.commands.front().targetRect.w));
  EXPECT_EQ(pass.target().width, list.commands.front().targetRect.z);
  std::vector<std::string> shaders;
  // Step 0 is the view, so the mesh steps start at 1.
  for (size_t i = 1; i < out.commands.size(); ++i) {
    EXPECT_EQ(out.commands[i].op, Op::Meshes);
    shaders.push_back(out.commands[i].material->shader()->name);
  }
  // Sorting the names keeps the test independent of the order in which the batches come out.
  std::sort(shaders.begin(), shaders.end());
  EXPECT_EQ(shaders, (std::vector<std::string>{"DepthNormals", "OceanDepthNormals"}));
  // The instances are carried over whole, even though some steps were dropped.
  EXPECT_EQ(out.instances, list.instances);
  // Building also publishes the texture and the projection parameters as shader globals, where
  // other shaders can read them by name.
  EXPECT_EQ(shaderGlobals::getTexture("_CameraDepthNormalsTexture"), &pass.texture());
  EXPECT_EQ(shaderGlobals::getVector("_ProjectionParams"),
            vec4(1, cam->nearClipPlane, cam->farClipPlane, 1 / cam->farClipPlane));
}

TEST_F(DepthNormalsList, AWarmBuildAllocatesNothingAndTheGlobalDiesWithThePass) {
  // The x positions repeat from -5 to 4, which puts five cubes at each.
  for (int i = 0; i < 50; ++i) mesh("Cube", Material::findAsset("Default"), {i % 10 - 5.f, 0, 0});
  build();
  // The first builds let the lists grow to their final size. Only the third is measured.
  build();
  int64_t before = app::allocationCount();
  build();
  EXPECT_EQ(app::allocationCount() - before, 0);
  {
    // The latest pass to build owns the global. When this one is destroyed at the end of the block
    // it clears the entry, so no shader is left with a dead texture.
    DepthNormalsPass other;
    other.build(*cam, list, out);
    EXPECT_EQ(shaderGlobals::getTexture("_CameraDepthNormalsTexture"), &other.texture());
  }
  // The fixture's own pass is still alive, but the global does not return to it without another
  // build.
  EXPECT_EQ(shaderGlobals::getTexture("_CameraDepthNormalsTexture"), nullptr);
}

TEST(DepthNormalsShader, TheDirectiveNamesACompanionAndWantsAName) {
  auto s = Shader::parse("S", "S.glsl", "//! depthnormals OceanDepthNormals\nvoid main() {}\n");
  EXPECT_EQ(s->depthNormals, "OceanDepthNormals");
  // A directive without a name is a content error at parse time, not an empty companion name.
  EXPECT_THROW(Shader::parse("S", "S.glsl", "//! depthnormals\n"), ContentError);
}

// ---- on the GPU

constexpr int kW = 64, kH = 48;

// Draws one cube with a real device and reads back the pixels. Depth is spread over the red and
// green channels, with green as the finer part, and the normal is in blue and alpha.
TEST(DepthNormalsImage, HoldsTheLinearDepthAndTheNormalFacingTheEye) {
  rprobes::registerAll();
  std::string why;
  auto device = GraphicsDevice::createOffscreen(kW, kH, &why);
  if (!device) GTEST_SKIP() << "no offscreen GL device: " << why;
  testsupport::keepGlDriverLoaded();
  {
    // The world lives in an inner block so that it is gone before the device, which is declared
    // outside.
    World world;
    world.system<RenderSystem>().setDevice(device.get());
    Camera& cam = rprobes::makeCamera(world, "Cam", {0, 0, -5});
    cam.farClipPlane = 100;
    // The camera has to ask for the depth-and-normals image through its mode.
    cam.depthTextureMode = depthTexture::DepthNormals;
    auto& r = world.create("Cube").addComponent<MeshRenderer>();
    r.setMesh(Mesh::findAsset("Cube"));
    r.setSharedMaterial(Material::findAsset("Default"));
    // the image shown as it is: an effect that paints the depth-and-normals texture
    auto shader =
        Shader::parse("ShowDepthNormals", "ShowDepthNormals.glsl",
                      "//! ztest off\n//! zwrite off\n#include \"FullScreenVertex.glsl\"\n"
                      "#ifdef FRAGMENT\nuniform sampler2D _CameraDepthNormalsTexture;\n"
                      "layout(location = 0) out vec4 o;\n"
                      "void main() { o = texture(_CameraDepthNormalsTexture, v_uv); }\n"
                      "#endif\n");
    Material show(shader.get());
    cam.object().addComponent<rprobes::ImageEffectProbe>().material = &show;
    // One step of the world draws the frame that is read back below.
    world.step(1 / 60.f);
    std::vector<uint8_t> px;
    device->readPixels(px);
    auto at = [&](int x, int y) {  // from the bottom-left
      // The rows come back from the top down, so y is flipped: y 1 is row 48 - 1 - 1 = 46, and x 1
      // in it starts at byte (46 * 64 + 1) * 4 = 11780.
      const uint8_t* p = &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
      return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
    };
    glm::vec4 c = at(kW / 2, kH / 2);
    // the cube's near face is 4.5 units ahead, of a far plane at 100
    EXPECT_NEAR(c.r + c.g / 255.f, 0.045f, 0.004f);
    // The cube's near face looks straight back at the eye, so its normal has no sideways part,
    // which is stored as the middle value 0.5.
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    // The cube does not reach this corner, and a pixel nothing was drawn to must read as the
    // farthest depth, close to 1.
    glm::vec4 sky = at(1, 1);
    EXPECT_GT(sky.r + sky.g / 255.f, 0.999f);
    // The device is detached while both it and the world still exist.
    world.system<RenderSystem>().setDevice(nullptr);
  }
}

}  // namespace
