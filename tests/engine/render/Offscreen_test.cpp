// Pixel probes through the offscreen device (EGL surfaceless). Every test skips cleanly when
// no EGL device can be had on the machine running it.
#include "Probes.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/TestSupport.h"

using namespace engine;

namespace {

// Renders small scenes into a 96 by 64 offscreen device and checks the pixels read back from it.
// The fixture shares one device across its tests, while each test gets a fresh World. SetUp
// attaches the device to that world's RenderSystem and adds a black-background camera at z -5. A
// test then builds its scene, calls frame() to step the world and read the image, and probes
// single pixels with at() or centre(). TearDown detaches the device before the world goes. The
// shader test at the end stands outside the fixture and makes its own devices.
constexpr int kW = 96, kH = 64;

struct Offscreen : ::testing::Test {
  // Returned by reference, so the suite setup can fill the pointer and the suite teardown can
  // empty it.
  static std::unique_ptr<GraphicsDevice>& device() {
    static std::unique_ptr<GraphicsDevice> d;
    return d;
  }
  static std::string& why() {
    static std::string w;
    return w;
  }
  // A failed creation leaves device() null and the reason in why(); each test's SetUp then skips
  // with that text.
  static void SetUpTestSuite() {
    if (!device()) device() = GraphicsDevice::createOffscreen(kW, kH, &why());
    testsupport::keepGlDriverLoaded();
  }
  static void TearDownTestSuite() { device().reset(); }

  World world;
  // Points at a component living in world, so it is set anew for each test.
  Camera* cam = nullptr;
  void SetUp() override {
    if (!device()) GTEST_SKIP() << "no offscreen GL device: " << why();
    rprobes::registerAll();
    world.system<RenderSystem>().setDevice(device().get());
    cam = &rprobes::makeCamera(world, "Cam", {0, 0, -5});
    cam->backgroundColor = {0, 0, 0, 1};
  }
  // GoogleTest runs TearDown even after SetUp has skipped, hence the null check. The device
  // outlives the world, which is destroyed with the fixture after this.
  void TearDown() override {
    if (device()) world.system<RenderSystem>().setDevice(nullptr);
  }
  // Each call advances the world by a sixtieth of a second, so two calls in one test give two
  // successive frames, not two readings of one.
  std::vector<uint8_t> frame() {
    world.step(1 / 60.f);
    std::vector<uint8_t> px;
    device()->readPixels(px);
    return px;
  }
  // a pixel by its position from the bottom-left corner (readPixels rows run top-down)
  static glm::ivec4 at(const std::vector<uint8_t>& px, int x, int y) {
    // Flips y, then steps four bytes a pixel. The centre (48, 32) lies in stored row 64 - 1 - 32 =
    // 31, so its bytes start at (31 * 96 + 48) * 4 = 12096.
    const uint8_t* p = &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static glm::ivec4 centre(const std::vector<uint8_t>& px) { return at(px, kW / 2, kH / 2); }
  MeshRenderer& cube(vec3 pos = {0, 0, 0}) {
    auto& r = world.create("Cube").addComponent<MeshRenderer>();
    r.node().setPosition(pos);
    r.setMesh(Mesh::findAsset("Cube"));
    r.setSharedMaterial(Material::findAsset("Default"));
    return r;
  }
  Light& whiteLight() {
    SceneObject& o = world.create("Sun");
    auto& l = o.addComponent<Light>();  // shining along +z, onto the face the camera sees
    return l;
  }
};

TEST_F(Offscreen, ARedStandardCubeReadsRedAtTheCentreUnderAWhiteLight) {
  cube().material().setColor(Color(1, 0, 0, 1));
  whiteLight();
  auto px = frame();
  glm::ivec4 c = centre(px);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.g, 80);  // a little white highlight from the head-on light
  EXPECT_LT(c.b, 80);
  glm::ivec4 corner = at(px, 1, 1);
  EXPECT_LT(corner.r + corner.g + corner.b, 10);  // the background
}

TEST_F(Offscreen, TheLightMattersToTheStandardShader) {
  cube().material().setColor(Color(1, 0, 0, 1));
  Light& l = whiteLight();
  int lit = centre(frame()).r;
  l.setEnabled(false);
  int unlit = centre(frame()).r;
  // Compared with the lit frame, not a fixed level: a lit red of 220 would need an unlit one below
  // 120.
  EXPECT_LT(unlit, lit - 100);
}

TEST_F(Offscreen, EmissionShowsWithoutAnyLight) {
  Material& m = cube().material();
  // With a black base colour, the green at the centre can come only from the emission.
  m.setColor(Color(0, 0, 0, 1));
  m.setColor("_EmissionColor", Color(0, 1, 0, 1));
  glm::ivec4 c = centre(frame());
  EXPECT_LT(c.r, 30);
  EXPECT_GT(c.g, 220);
}

TEST_F(Offscreen, APostEffectInvertsTheCamerasImage) {
  cam->backgroundColor = {1, 0, 0, 1};
  auto& fx = cam->object().addComponent<rprobes::ImageEffectProbe>();
  EXPECT_EQ(centre(frame()), glm::ivec4(255, 0, 0, 255));  // no material: the image passes as it is
  EXPECT_EQ(fx.calls, 1);
  Material invert(Shader::find("ImageInvert"));
  // The effect keeps a pointer to this local material, so no frame may be drawn once the test body
  // has ended.
  fx.material = &invert;
  glm::ivec4 c = centre(frame());
  EXPECT_LT(c.r, 5);
  EXPECT_GT(c.g, 250);
  EXPECT_GT(c.b, 250);
}

TEST_F(Offscreen, AnEffectThatReadsNoImageIsNotCalledAndTheImageStays) {
  cam->backgroundColor = {1, 0, 0, 1};
  auto& fx = cam->object().addComponent<rprobes::ImageEffectProbe>();
  Material invert(Shader::find("ImageInvert"));
  fx.material = &invert;
  fx.reads = false;
  EXPECT_EQ(centre(frame()), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(fx.calls, 0);
}

TEST_F(Offscreen, ARenderScaleDrawsTheSceneSmallerAndTheOverlaysSharp) {
  // two cameras meet at the middle; an overlay paints one column white
  cam->rect = {0, 0, 0.5f, 1};
  cam->backgroundColor = {0, 0, 1, 1};
  Camera& right = rprobes::makeCamera(world, "Right", {0, 0, -5});
  right.rect = {0.5f, 0, 0.5f, 1};
  right.backgroundColor = {0, 1, 0, 1};
  // Overlay positions are in full-size pixels: x from 10 to 11 is exactly column 10, whatever
  // scale the cameras draw at.
  int id = overlays::add(world, [](Painter2D& p) {
    const float h = static_cast<float>(p.height());
    const Vertex2D v[4] = {{{10, 0}, {0, 0}, {1, 1, 1, 1}},
                           {{11, 0}, {1, 0}, {1, 1, 1, 1}},
                           {{11, h}, {1, 1}, {1, 1, 1, 1}},
                           {{10, h}, {0, 1}, {1, 1, 1, 1}}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    p.draw(v, 4, idx, 6, 0);
  });
  struct Case {
    float fixed, drawn;
    bool blendedSeam;  // the last left column takes some green from the stretched image
  };
  // The third case asks for 0.2 and gets 0.5, the lower bound on the scale.
  for (Case c : {Case{1, 1, false}, Case{0.5f, 0.5f, true}, Case{0.2f, 0.5f, true}}) {
    renderScale::fix(c.fixed);
    auto px = frame();
    EXPECT_FLOAT_EQ(world.system<RenderSystem>().renderScale(), c.drawn) << c.fixed;
    EXPECT_EQ(at(px, 0, 0), glm::ivec4(0, 0, 255, 255)) << c.fixed;
    EXPECT_EQ(at(px, kW - 1, kH - 1), glm::ivec4(0, 255, 0, 255)) << c.fixed;
    EXPECT_EQ(at(px, 10, kH / 2), glm::ivec4(255, 255, 255, 255)) << c.fixed;
    EXPECT_EQ(at(px, 9, kH / 2), glm::ivec4(0, 0, 255, 255)) << c.fixed;
    EXPECT_EQ(at(px, 11, kH / 2), glm::ivec4(0, 0, 255, 255)) << c.fixed;
    // Column 47 is the last blue one. At half scale its middle, 47.5, lands at 23.75 in the small
    // image, between blue texel 23 (middle 23.5) and green texel 24 (middle 24.5), so smooth
    // stretching mixes in about a quarter green, near 64.
    const glm::ivec4 seam = at(px, kW / 2 - 1, kH / 2);
    EXPECT_EQ(seam.g > 20, c.blendedSeam) << c.fixed << ": green " << seam.g;
  }
  // The fixed scale belongs to no world and would carry over into later tests. The checks above
  // are EXPECTs, which don't return early, so this reset is reached even when one fails.
  renderScale::fix(0);
  EXPECT_FLOAT_EQ(renderScale::fixed(), 0);
  overlays::remove(world, id);
}

TEST_F(Offscreen, CamerasDrawInDepthOrderIntoTheirRectangles) {
  cam->rect = {0, 0, 0.5f, 1};
  cam->backgroundColor = {0, 0, 1, 1};
  Camera& right = rprobes::makeCamera(world, "Right", {0, 0, -5});
  right.rect = {0.5f, 0, 0.5f, 1};
  right.backgroundColor = {0, 1, 0, 1};
  Camera& overlay = rprobes::makeCamera(world, "Overlay", {0, 0, -5});
  overlay.depth = 10;
  overlay.clearFlags = CameraClear::Depth;  // keeps what the others drew
  auto px = frame();
  EXPECT_EQ(at(px, 5, kH / 2), glm::ivec4(0, 0, 255, 255));
  EXPECT_EQ(at(px, kW - 5, kH / 2), glm::ivec4(0, 255, 0, 255));
}

TEST_F(Offscreen, InstancedBulletsKeepTheDrawCallCountFlat) {
  // Moved back so that the grid of bullets, x from -10 to 9.5 and y from -6 upwards, fits the
  // view.
  cam->node().setPosition({0, 0, -40});
  whiteLight();
  Material* shared = Material::findAsset("Default");
  Mesh::registerBuilder("SmallBullet", [] { return meshes::capsule(0.08f, 0.4f, 6, 2); });
  auto spawn = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto& r = world.create("Bullet").addComponent<MeshRenderer>();
      r.setMesh(Mesh::findAsset("SmallBullet"));
      r.setSharedMaterial(shared);
      // Forty to a row, half a unit apart: i = 99 is column 19 of row 2, at x -0.5, y -5. The
      // second spawn counts from 0 again and overlaps the first hundred, which doesn't matter as
      // only draw calls are compared.
      r.node().setPosition({(i % 40) * 0.5f - 10, (i / 40 % 25) * 0.5f - 6, 0});
    }
  };
  spawn(100);
  frame();
  int few = world.system<RenderSystem>().drawCalls();
  spawn(900);
  frame();
  int many = world.system<RenderSystem>().drawCalls();
  // Keeps the equality below from passing on two counts of zero.
  EXPECT_GE(few, 1);
  EXPECT_EQ(few, many);
}

TEST_F(Offscreen, LinesAndAdditiveParticlesDraw) {
  auto& line = world.create("Beam").addComponent<LineRenderer>();
  line.setSharedMaterial(Material::findAsset("Default-Line"));
  line.points = {{-5, 0, 0}, {5, 0, 0}};
  line.setWidth(0.5f);
  line.setColor({0, 1, 0, 1});
  glm::ivec4 c = centre(frame());
  EXPECT_GT(c.g, 200);
  // Taken out of the picture so the next probe sees the particles alone.
  line.setEnabled(false);
  auto& ps = world.create("Sparks").addComponent<ParticleSystem>();
  ps.main.startSpeed = 0;
  ps.main.startSize = 2;
  ps.main.startLifetime = 10;
  // The burst at time 0 puts five particles in the very first frame; with no speed they stay where
  // they started.
  ps.emission.bursts = {{0, 5}};
  ps.emission.rateOverTime = 0;
  c = centre(frame());
  EXPECT_GT(c.r, 40);  // glow added onto black
}

TEST_F(Offscreen, OverlaysPaintOverTheCamerasWithinTheirScissor) {
  int id = overlays::add(world, [](Painter2D& p) {
    const Vertex2D v[4] = {
        {{0, 0}, {0, 0}, {1, 1, 1, 1}},
        {{static_cast<float>(p.width()), 0}, {1, 0}, {1, 1, 1, 1}},
        {{static_cast<float>(p.width()), static_cast<float>(p.height())}, {1, 1}, {1, 1, 1, 1}},
        {{0, static_cast<float>(p.height())}, {0, 1}, {1, 1, 1, 1}}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    p.setScissor(0, 0, p.width() / 2, p.height());
    p.draw(v, 4, idx, 6, 0);
    const uint32_t bad[3] = {0, 1, 9};  // an index past the vertices is refused, not drawn
    // The scissor is lifted first, so it can't be what hides the bad triangle.
    p.clearScissor();
    p.draw(v, 4, bad, 3, 0);
  });
  auto px = frame();
  EXPECT_EQ(at(px, 5, kH / 2), glm::ivec4(255, 255, 255, 255));
  EXPECT_EQ(at(px, kW - 5, kH / 2), glm::ivec4(0, 0, 0, 255));
  overlays::remove(world, id);
}

TEST_F(Offscreen, AMeshChangedInPlaceAndARebuiltDeviceDrawWhatTheyShould) {
  // a mesh of the cube's own, moved in place: its vertices are rewritten in the same buffers
  Mesh mesh = meshes::cube();
  MeshRenderer& r = cube();
  r.setMesh(&mesh);
  r.material().setColor(Color(1, 0, 0, 1));
  whiteLight();
  // a texture the overlay keeps: green over the lower-left corner
  uint32_t tex = 0;
  int uploads = 0;
  int id = overlays::add(world, [&](Painter2D& p) {
    const uint8_t green[4] = {0, 255, 0, 255};
    // Both the upload and the count hang on the if. The id is captured by reference and so lasts
    // from frame to frame.
    if (!p.holds(tex)) tex = p.uploadTexture(tex, 1, 1, green), ++uploads;
    const Vertex2D v[4] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}},
                           {{8, 0}, {1, 0}, {1, 1, 1, 1}},
                           {{8, 8}, {1, 1}, {1, 1, 1, 1}},
                           {{0, 8}, {0, 1}, {1, 1, 1, 1}}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    p.draw(v, 4, idx, 6, tex);
  });
  auto first = frame();
  EXPECT_GT(centre(first).r, 200);
  EXPECT_EQ(at(first, 2, 2), glm::ivec4(0, 255, 0, 255));
  for (vec3& p : mesh.positions) p.x += 3;  // off to the right, out of the centre
  // The positions were written directly; this call announces the edit.
  mesh.markChanged();
  auto moved = frame();
  EXPECT_LT(centre(moved).r, 10) << "the moved mesh left the centre";
  for (vec3& p : mesh.positions) p.x -= 3;
  mesh.markChanged();
  auto back = frame();
  EXPECT_EQ(back, first);

  // the context gone and given back: everything is made anew and draws the same frame
  std::string err;
  ASSERT_TRUE(device()->rebuild(&err)) << err;
  EXPECT_EQ(frame(), first);
  // Four frames were drawn: the first uploads, the next two reuse the texture, and the one after
  // the rebuild uploads again.
  EXPECT_EQ(uploads, 2) << "the kept texture was no longer held, and uploaded again";
  overlays::remove(world, id);
  // The mesh is a local that dies before the world does, so the renderer must let go of it here.
  r.setMesh(nullptr);
}

TEST_F(Offscreen, AScreenshotIsAPngFile) {
  frame();
  // The process id keeps test runs going on side by side from writing the same file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("render_shot_" + std::to_string(::getpid()) + ".png"))
                         .string();
  std::string err;
  ASSERT_TRUE(device()->writePng(path, &err)) << err;
  std::ifstream f(path, std::ios::binary);
  char magic[4] = {};
  f.read(magic, 4);
  // A PNG file opens with a non-text byte, and the letters follow it.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(path);
  EXPECT_FALSE(device()->writePng("/no/such/dir/shot.png", &err));
  EXPECT_NE(err.find("/no/such/dir/shot.png"), std::string::npos);
}

}  // namespace

namespace {

// every shader of the content compiles both as GLSL 3.30 core and as GLSL ES 3.00
TEST(ShaderFiles, EveryShaderCompilesForDesktopGlAndGles) {
  rprobes::registerAll();
  for (bool gles : {false, true}) {
    std::string err;
    auto device = GraphicsDevice::createOffscreen(16, 16, &err, gles);
    // Skipping leaves the whole test, so without a desktop GL device the GLES round isn't tried
    // either.
    if (!device) GTEST_SKIP() << "no offscreen " << (gles ? "GLES" : "GL") << " device: " << err;
    testsupport::keepGlDriverLoaded();
    int n = 0;
    for (auto& f : std::filesystem::directory_iterator(content::root() + "/shaders")) {
      if (f.path().extension() != ".glsl") continue;
      // Shaders are looked up by file name without extension, so ImageInvert.glsl is found as
      // "ImageInvert".
      Shader* s = Shader::find(f.path().stem().string());
      ASSERT_NE(s, nullptr) << f.path();
      EXPECT_TRUE(device->compile(*s, &err)) << (gles ? "GLES: " : "GL: ") << err;
      ++n;
    }
    // A folder with few or no shaders would otherwise pass without checking much; at least six
    // must be compiled.
    EXPECT_GT(n, 5);
  }
}

}  // namespace
