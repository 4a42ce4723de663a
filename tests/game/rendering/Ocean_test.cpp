// The ocean's grid, its per-camera projector and its wave state, the backdrop effects' values,
// and a headless picture of the "Ocean" scene: water below, sky above.
#include "game/rendering/Ocean.h"
#include "engine/core/Clock.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scenes.h"
#include "game/rendering/Backdrop.h"
#include "game/rendering/Decals.h"
#include "game/rendering/Effects.h"
#include "game/rendering/Motion.h"
#include "tests/TestSupport.h"
#include "tests/game/StageFixture.h"

#include <cfloat>
#include <cmath>

using namespace engine;
using shmup::Ocean;

namespace {

struct OceanWorld : stagetest::StageWorld {
  OceanWorld() { shaderGlobals::clear(); }
  Ocean& ocean(float y = 0) {
    load(R"({"objects": [{"name": "Sea", "position": [0, )" + std::to_string(y) +
         R"(, 0], "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
              {"type": "Ocean", "mat": "Ocean"}]}]})");
    frames(1);
    return get<Ocean>("Sea");
  }
  Camera& camera(const std::string& name, vec3 pos, vec3 euler, bool isMain = true) {
    SceneObject& o = world.create(name);
    o.node().setPosition(pos);
    o.node().setEulerAngles(euler);
    Camera& c = o.addComponent<Camera>();
    c.main = isMain;
    c.farClipPlane = 1000;
    return c;
  }
};

struct OceanTest : ::testing::Test, OceanWorld {};

TEST_F(OceanTest, GridCountsFollowTheResolution) {
  Ocean& o = ocean();
  const Mesh* m = o.gridMesh();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->positions.size(), 200u * 150u);
  EXPECT_EQ(m->indices.size(), 6u * 199u * 149u);
  EXPECT_EQ(m->name, "Ocean Mesh");
  EXPECT_FLOAT_EQ(m->bounds.extents.x, 5000);
  struct Case {
    int x, y;
    size_t vertices, indices;
  };
  for (Case c : {Case{1, 150, 150, 0}, Case{200, 1, 200, 0}, Case{2, 2, 4, 6}, Case{3, 2, 6, 12}}) {
    o.ScreenSpaceMeshResolutionX(c.x);
    o.ScreenSpaceMeshResolutionY(c.y);
    EXPECT_EQ(m->positions.size(), c.vertices) << c.x << "x" << c.y;
    EXPECT_EQ(m->indices.size(), c.indices) << c.x << "x" << c.y;
  }
  // the last, 3 x 2: cell (1, 0) starts at 6 and uses v(i, j) = i * 2 + j, corners at 0 and 1
  EXPECT_EQ(std::vector<uint32_t>(m->indices.begin() + 6, m->indices.end()),
            (std::vector<uint32_t>{2, 3, 5, 2, 5, 4}));
  EXPECT_EQ(m->positions[5], vec3(1, 1, 0));
  EXPECT_EQ(m->positions[2], vec3(0.5f, 0, 0));
  // the same value again does not rebuild
  uint32_t version = m->version;
  o.ScreenSpaceMeshResolutionX(3);
  o.ScreenSpaceMeshBoundsSize(10000);
  EXPECT_EQ(m->version, version);
  o.ScreenSpaceMeshResolutionX(0);  // raised to 1: a change, so a rebuild
  EXPECT_EQ(o.meshResolutionX, 1);
  EXPECT_NE(m->version, version);
}

TEST_F(OceanTest, EverySetterClampsAsItsRuleSays) {
  Ocean& o = ocean();
  shmup::CausticsImageEffect& c = world.create("C").addComponent<shmup::CausticsImageEffect>();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<float()> get;
    float expected;
  };
  const std::vector<Case> cases = {
      {"WaveAngle0 400", [&] { o.WaveAngle0(400); }, [&] { return o.waveAngles.x; }, 360},
      {"WaveAngle3 -1", [&] { o.WaveAngle3(-1); }, [&] { return o.waveAngles.w; }, 0},
      {"WindAngle 361", [&] { o.WindAngle(361); }, [&] { return o.windAngle; }, 360},
      {"WaveSharpness1 0.2", [&] { o.WaveSharpness1(0.2f); }, [&] { return o.waveExponents.y; }, 1},
      {"WaveSpeed2 -1", [&] { o.WaveSpeed2(-1); }, [&] { return o.waveSpeeds.z; }, 0},
      {"WaveScale1 -3", [&] { o.WaveScale1(-3); }, [&] { return o.waveScales.y; }, 0},
      {"WaveLength0 0", [&] { o.WaveLength0(0); }, [&] { return o.waveLengths.x; }, FLT_TRUE_MIN},
      {"NormalMapAngle1 500", [&] { o.NormalMapAngle1(500); }, [&] { return o.normalMapAngle1; },
       360},
      {"NormalMapSpeed0 -2", [&] { o.NormalMapSpeed0(-2); }, [&] { return o.normalMapSpeed0; }, 0},
      {"FoamMapAngle -90", [&] { o.FoamMapAngle(-90); }, [&] { return o.foamMapAngle; }, 0},
      {"FoamMapSpeed -1", [&] { o.FoamMapSpeed(-1); }, [&] { return o.foamMapSpeed; }, 0},
      {"SceneCameraFarPlane -5", [&] { o.SceneCameraFarPlane(-5); },
       [&] { return o.sceneCameraFarPlane; }, 0},
      {"ScreenSpaceMeshBoundsSize -1", [&] { o.ScreenSpaceMeshBoundsSize(-1); },
       [&] { return o.meshBoundsSize; }, 0},
      {"ScreenSpaceMeshResolutionY -4", [&] { o.ScreenSpaceMeshResolutionY(-4); },
       [&] { return static_cast<float>(o.meshResolutionY); }, 1},
      {"PatternAngle1 -10", [&] { c.PatternAngle1(-10); }, [&] { return c.patternAngle1; }, 0},
      {"PatternAngle0 720", [&] { c.PatternAngle0(720); }, [&] { return c.patternAngle0; }, 360},
      {"PatternSpeed1 -1", [&] { c.PatternSpeed1(-1); }, [&] { return c.patternSpeed1; }, 0},
  };
  for (const Case& k : cases) {
    k.set();
    EXPECT_EQ(k.get(), k.expected) << k.what;
  }
}

TEST_F(OceanTest, ACameraAboveTheHorizonGetsNoParameters) {
  Ocean& o = ocean();
  Camera& up = camera("Up", {0, 5, 0}, {-60, 0, 0});  // looking up into the sky
  std::vector<vec3> pts;
  o.IntersectFrustumWaterPlane(up, pts);
  EXPECT_TRUE(pts.empty());
  shaderGlobals::clear();
  EXPECT_FALSE(o.PreRender(up));
  EXPECT_EQ(shaderGlobals::find(propertyId("wv_ViewCorner0")), nullptr);
  EXPECT_EQ(shaderGlobals::find(propertyId("wv_Proj")), nullptr);
}

TEST_F(OceanTest, TheProjectorIsLiftedAboveTheWavesAndAimsFiveUnitsAhead) {
  Ocean& o = ocean(1);
  ASSERT_FLOAT_EQ(o.scaleSum, 2.5f);
  struct Case {
    vec3 pos, euler;
    bool lifted;
  };
  for (Case c : {Case{{3, 2, -4}, {10, 30, 0}, true}, Case{{0, 40, 0}, {30, 0, 20}, false}}) {
    Camera& cam = camera("Cam", c.pos, c.euler);
    ASSERT_TRUE(o.PreRender(cam));
    mat4 inv = shaderGlobals::getMatrix("wv_InvView");
    vec3 projPos(inv[3]);
    vec3 forward = -vec3(inv[2]);
    vec3 expectedPos = c.lifted ? vec3(c.pos.x, 1 + 2.5f + 10, c.pos.z) : c.pos;
    EXPECT_NEAR(glm::distance(projPos, expectedPos), 0, 1e-4f);
    vec3 aim = glm::normalize(c.pos + cam.node().forward() * 5.f - expectedPos);
    EXPECT_NEAR(glm::distance(forward, aim), 0, 1e-4f);
    EXPECT_NEAR(vec3(inv[0]).y, 0, 1e-5f);  // no roll: right stays horizontal
    EXPECT_EQ(shaderGlobals::getMatrix("wv_Proj"), cam.projectionMatrix());
    // every view corner is a point of the base plane
    for (const char* k : {"wv_ViewCorner0", "wv_ViewCorner1", "wv_ViewCorner2", "wv_ViewCorner3"}) {
      vec4 v = shaderGlobals::getVector(k);
      EXPECT_EQ(v.w, 0);
      EXPECT_NEAR((inv * vec4(vec3(v), 1)).y, 1, 1e-2f) << k;
    }
    world.destroyNow(cam.object());
  }
}

TEST_F(OceanTest, SlabEdgesAddTheirCrossingsAtTheBaseHeight) {
  Ocean& o = ocean(2);  // slab from 2 to 4.5
  struct Case {
    vec3 a, b;
    size_t count;
  };
  for (Case c : {Case{{0, 10, 0}, {0, -10, 6}, 2}, Case{{0, 3, 0}, {0, -10, 0}, 1},
                 Case{{0, 10, 0}, {0, 5, 0}, 0}, Case{{0, 4.5f, 0}, {9, 4.5f, 0}, 0},
                 Case{{0, 2, 0}, {9, 2, 0}, 0}}) {
    std::vector<vec3> pts;
    o.IntersectFrustumEdgeWaterPlane(c.a, c.b, pts);
    ASSERT_EQ(pts.size(), c.count) << c.a.y << " to " << c.b.y;
    for (vec3 p : pts) EXPECT_EQ(p.y, 2);
  }
  std::vector<vec3> pts;
  o.IntersectFrustumEdgeWaterPlane({0, 10, 0}, {0, -10, 8}, pts);
  // the upper plane's crossing first: 5.5 of 20 down, then the lower at 8 of 20
  EXPECT_NEAR(pts[0].z, 8 * 5.5f / 20, 1e-4f);
  EXPECT_NEAR(pts[1].z, 8 * 8.f / 20, 1e-4f);
}

TEST_F(OceanTest, MainCameraOnlyLeavesOtherCamerasAndNoneWithout) {
  Ocean& o = ocean();
  o.MainCameraOnly(true);
  Camera& second = camera("Second", {0, 5, 0}, {20, 0, 0}, false);
  second.farClipPlane = 700;
  EXPECT_FALSE(o.PreRender(second));  // no main camera in the world at all
  EXPECT_EQ(o.farPlaneDuringRendering, 700);
  Camera& first = camera("First", {0, 5, 0}, {20, 0, 0}, true);
  EXPECT_FALSE(o.PreRender(second));
  EXPECT_TRUE(o.PreRender(first));
  // a scene-view camera renders with the fixed far plane and gets its own back afterwards
  Camera& editor = camera("Editor", {0, 5, 0}, {20, 0, 0}, false);
  editor.kind = CameraKind::SceneView;
  editor.farClipPlane = 5000;
  o.PreRender(editor);
  EXPECT_EQ(editor.farClipPlane, 1000);
  o.PostRender(editor);
  EXPECT_EQ(editor.farClipPlane, 5000);
  o.PreRender(first);
  o.PostRender(first);
  EXPECT_EQ(first.farClipPlane, 1000);
}

TEST_F(OceanTest, DegenerateViewsKeepTheLastGoodParameters) {
  Ocean& o = ocean();
  Camera& good = camera("Good", {0, 5, 0}, {20, 0, 0});
  ASSERT_TRUE(o.PreRender(good));
  const vec4 corner = shaderGlobals::getVector("wv_ViewCorner2");
  Camera& down = camera("Down", {0, 50, 0}, {90, 0, 0});  // straight down above the lift height
  EXPECT_FALSE(o.PreRender(down));
  EXPECT_EQ(shaderGlobals::getVector("wv_ViewCorner2"), corner);
  for (const MaterialProperty& p : shaderGlobals::all()) {
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(p.value[k])) << propertyName(p.id);
  }
  // every region point shares one x: the range matrix would divide by zero
  std::vector<vec3> same = {{1, 2, 0}, {1, 2, 0}};
  EXPECT_FALSE(std::isfinite(Ocean::MapNdcBoundingBoxToFullscreen(same)[0][0]));
}

TEST_F(OceanTest, HeightQueryReachesTheSlabAtCrestAndTrough) {
  Ocean& o = ocean(1.5f);
  o.waveAngles = vec4(0);
  o.waveOffsets = vec4(0);
  o.waveSpeeds = vec4(0);
  o.waveLengths = vec4(8);
  o.waveScales = vec4(0.5f, 2, 0.25f, 0.25f);
  o.UpdateParams();
  ASSERT_FLOAT_EQ(o.scaleSum, 3);
  // all waves along x with length 8: theta = x * 2pi / 8; crest at x = 2, trough at x = 6
  EXPECT_NEAR(o.GetHeightAt({2, 99, 7}), 1.5f + 3, 1e-5f);
  EXPECT_NEAR(o.GetHeightAt({6, -4, 7}), 1.5f, 1e-5f);
  // with the defaults, waves 2 and 3 have no height
  OceanWorld other;
  Ocean& d = other.ocean();
  EXPECT_FLOAT_EQ(d.scaleSum, 2.5f);
  float h = d.GetHeightAt({3, 0, 4});
  d.waveLengths.z = 1.234f;
  d.waveExponents.w = 3;
  EXPECT_FLOAT_EQ(d.GetHeightAt({3, 0, 4}), h);
}

TEST_F(OceanTest, DeepWaterAndZenithFollowTheSun) {
  Ocean& o = ocean();
  Material& m = *o.mat.ptr;
  m.setColor("wv_DeepWaterColorUnlit", Color(0.2f, 0.4f, 0.6f, 1));
  m.setFloat("wv_DeepWaterIntensityZenith", 1);
  m.setFloat("wv_DeepWaterIntensityHorizon", 0.5f);
  m.setFloat("wv_DeepWaterIntensityDark", 0.1f);
  SceneObject& sunObj = world.create("Sun");
  Light& sun = sunObj.addComponent<Light>();
  o.SunLight(&sun);
  SceneObject& camObj = world.create("FX");
  camObj.addComponent<Camera>();
  auto& fx = camObj.addComponent<shmup::CausticsImageEffect>();
  fx.CausticsMaterial(Material::findAsset("Caustics"));
  fx.SunLight(&sun);
  frames(1);
  struct Case {
    float pitch;  // degrees the sun's forward dips below the horizon
    float intensity, zenith;
  };
  for (Case c : {Case{90, 1, 1}, Case{0, 0.5f, 0}, Case{-90, 0.1f, 0}, Case{30, 0.75f, 0.5f},
                 Case{-30, 0.3f, 0}}) {
    sunObj.node().setEulerAngles({c.pitch, 0, 0});
    o.SendParamsToShader();
    fx.SendParamsToShader();
    EXPECT_NEAR(shaderGlobals::getVector("wv_DeepWaterColor").z, 0.6f * c.intensity, 1e-4f)
        << c.pitch;
    EXPECT_NEAR(shaderGlobals::getFloat("wv_ZenithScalar"), c.zenith, 1e-4f) << c.pitch;
  }
  // no sun: straight up
  o.SunLight(nullptr);
  fx.SunLight(nullptr);
  o.SendParamsToShader();
  fx.SendParamsToShader();
  EXPECT_NEAR(shaderGlobals::getVector("wv_DeepWaterColor").y, 0.4f, 1e-5f);
  EXPECT_EQ(shaderGlobals::getFloat("wv_ZenithScalar"), 1);
  EXPECT_EQ(shaderGlobals::getVector("wv_ViewSpaceUpDir"), vec4(0, 1, 0, 0));
}

TEST_F(OceanTest, PausedWavesStandStillButStillReachTheShader) {
  Ocean& o = ocean();
  Material& m = *o.mat.ptr;
  m.setTextureScale("wv_NormalMap0", {4, 2});
  frames(10);
  const vec4 offsets = o.waveOffsets;
  EXPECT_NEAR(offsets.y, 3 * 11 * stagetest::kDt, 1e-4f);
  world.clock().setTimeScale(0);
  shaderGlobals::clear();
  frames(5);
  EXPECT_EQ(o.waveOffsets, offsets);
  EXPECT_EQ(shaderGlobals::getVector("wv_WaveOffsets"), offsets);
  // the scroll reaches the texture offset times its tiling
  o.normalMapOffset0 = {0.1f, 0.1f};
  o.SendParamsToShader();
  EXPECT_NEAR(m.getTextureOffset("wv_NormalMap0").x, 0.4f, 1e-6f);
  EXPECT_NEAR(m.getTextureOffset("wv_NormalMap0").y, 0.2f, 1e-6f);
  // a material without the normal map gets nothing at all
  Material bare(Shader::find("Unlit"));
  o.OceanMaterial(&bare);
  shaderGlobals::clear();
  o.SendParamsToShader();
  EXPECT_EQ(shaderGlobals::find(propertyId("wv_OceanPosition")), nullptr);
  o.OceanMaterial(nullptr);
}

TEST_F(OceanTest, DecalRingWrapsAndCountsAsItGoes) {
  load(R"({"objects": [{"name": "Hull", "components": [{"type": "MeshRenderer", "mesh": "Cube"},
      {"type": "DamageFX"}]}]})");
  frames(1);
  auto& fx = get<shmup::DamageFX>("Hull");
  Material& m = get<MeshRenderer>("Hull").material();
  fx.Hit({1, 2, 3}, 0.1f, 1, 0.5f, 0.25f, 0.7f);
  EXPECT_EQ(fx._points[0], vec4(1, 2, 3, 0.9f));
  // the decay's first step runs at once: heat and burn have lost one frame's worth
  EXPECT_EQ(fx._data[0].x, 1);
  EXPECT_NEAR(fx._data[0].y, 0.25f - stagetest::kDt, 1e-6f);
  EXPECT_NEAR(fx._data[0].z, 0.5f - stagetest::kDt, 1e-6f);
  EXPECT_FLOAT_EQ(fx._data[0].w, 0.7f);
  EXPECT_EQ(m.getInt("_PointsCount"), 1);
  for (int i = 1; i < 199; ++i) fx.Hit({0, 0, 0}, 1, 0, 0, 0, 0);
  EXPECT_EQ(m.getInt("_PointsCount"), 199);
  fx.Hit({0, 0, 9}, 1, 0, 0, 0, 0);  // the 200th: slot 199, radius 1 stores w = 0
  EXPECT_EQ(fx._points[199], vec4(0, 0, 9, 0));
  EXPECT_EQ(m.getInt("_PointsCount"), 0);
  fx.Hit({0, 0, 7}, 0.5f, 0, 0, 0, 0);  // the 201st overwrites slot 0
  EXPECT_EQ(fx._points[0], vec4(0, 0, 7, 0.5f));
  EXPECT_EQ(m.getInt("_PointsCount"), 1);
  ASSERT_NE(m.getVectorArray("_Points"), nullptr);
  EXPECT_EQ(m.getVectorArray("_Points")->size(), 200u);
  // heat and burn decay; the sequence ends once nothing is left
  fx.Hit({0, 0, 0}, 0.1f, 1, 1, 1, 1);
  EXPECT_TRUE(fx._dataDirty);
  frames(60 * 20);
  EXPECT_EQ(fx._data[1].y, 0);
  EXPECT_EQ(fx._data[1].z, 0);
  EXPECT_EQ(fx._data[1].x, 1);  // dirt stays
  EXPECT_FALSE(fx._dataDirty);
  fx.Clear();
  EXPECT_EQ(m.getInt("_PointsCount"), 2);
  EXPECT_EQ((*m.getVectorArray("_Points"))[0], vec4(0));
}

TEST_F(OceanTest, LaserStopsAtTheFirstWallOrRunsFiveThousandUnits) {
  load(
      R"({"objects": [{"name": "Beam", "components": [{"type": "LineRenderer"}, {"type": "Laser"}]}]})");
  frames(2);
  auto& lr = get<LineRenderer>("Beam");
  EXPECT_NEAR(glm::distance(lr.getPosition(0), lr.getPosition(1)), 5000, 1e-2f);
  SceneObject& wall = world.create("Wall");
  wall.node().setPosition({0, 0, 12.5f});
  wall.addComponent<BoxVolume>().size = vec3(10, 10, 1);
  frames(2);
  EXPECT_NEAR(glm::distance(lr.getPosition(0), lr.getPosition(1)), 12, 1e-3f);
}

TEST_F(OceanTest, LineAnimationCyclesItsTextures) {
  struct Case {
    int textures;
    bool enabled;
    std::vector<int> frames;
  };
  for (const Case& c :
       {Case{3, true, {1, 2, 0, 1}}, Case{1, true, {0, 0}}, Case{3, false, {0, 0}}}) {
    OceanWorld w;
    std::string tex = "[";
    for (int i = 0; i < c.textures; ++i) tex += std::string(i ? ", " : "") + R"("Noise")";
    tex += "]";
    w.load(
        R"({"objects": [{"name": "L", "components": [{"type": "LineRenderer", "material": "CheckGlow"},
        {"type": "LineRendererAnim", "AnimationPlaybackSpeed": 0.1, "AnimationTextures": )" +
        tex + "}]}]}");
    auto& anim = w.get<shmup::LineRendererAnim>("L");
    w.frames(1);
    w.get<LineRenderer>("L").setEnabled(c.enabled);
    const float timer = anim.animationTimer;
    for (int expected : c.frames) {
      // 0.1 s at 60 fps: the timer passes it after 7 steps and switches on the 8th
      w.frames(7);
      EXPECT_EQ(anim.currentFrame, expected) << c.textures << (c.enabled ? "" : " disabled");
    }
    if (!c.enabled) {
      EXPECT_EQ(anim.animationTimer, timer);  // a hidden line's timer stands still
    }
  }
}

TEST_F(OceanTest, RotateLimitAndYeildKeepTheirRanges) {
  load(R"({"objects": [
      {"name": "Hinge", "rotation": [0, 120, 0], "components": [{"type": "rotateLimit", "MaxRange": [360, 90, 360]}]},
      {"name": "Lamp", "components": [{"type": "Light"}, {"type": "yeild", "duration": 2}]}]})");
  frames(1);
  EXPECT_NEAR(find("Hinge").node().localEulerAngles().y, 90, 1e-3f);
  auto& light = get<Light>("Lamp");
  // one full pulse per duration: 1 at its start, 0 half way (frame k runs at time k / 60)
  struct Case {
    int frame;
    float intensity;
  };
  for (Case c : {Case{60, 0}, Case{90, 0.5f}, Case{120, 1}}) {
    frames(c.frame - static_cast<int>(world.clock().frameCount()));
    EXPECT_NEAR(light.intensity, c.intensity, 1e-3f) << c.frame;
  }
}

// ---- the sea's maps

TEST_F(OceanTest, EachMapReachesTheShaderAtItsOwnTilingAndScroll) {
  // the shader reads the three maps itself: the sea sends each one's scroll, times its tiling,
  // as the map's offset, and lays no texture of its own
  Material mat(Shader::find("Ocean"));
  mat.name = "ScrollTest";
  mat.setTextureScale("wv_NormalMap1", vec2(2, 4));
  mat.setTextureScale("wv_FoamMap", vec2(0.5f));
  Ocean& o = ocean();
  o.OceanMaterial(&mat);
  o.normalMapOffset0 = vec2(0.25f, -0.5f);
  o.normalMapOffset1 = vec2(0.125f, 0.75f);
  o.foamMapOffset = vec2(-3, 1);
  const Texture* maps[3] = {mat.getTexture("wv_NormalMap0"), mat.getTexture("wv_NormalMap1"),
                            mat.getTexture("wv_FoamMap")};
  o.SendParamsToShader();
  struct Case {
    const char* map;
    vec2 offset;
  };
  for (Case c : {Case{"wv_NormalMap0", {0.25f, -0.5f}}, Case{"wv_NormalMap1", {0.25f, 3}},
                 Case{"wv_FoamMap", {-1.5f, 0.5f}}}) {
    EXPECT_NEAR(mat.getTextureOffset(c.map).x, c.offset.x, 1e-6f) << c.map;
    EXPECT_NEAR(mat.getTextureOffset(c.map).y, c.offset.y, 1e-6f) << c.map;
  }
  EXPECT_EQ(mat.getTexture("wv_NormalMap0"), maps[0]);
  EXPECT_EQ(mat.getTexture("wv_NormalMap1"), maps[1]);
  EXPECT_EQ(mat.getTexture("wv_FoamMap"), maps[2]);
  EXPECT_FALSE(mat.hasProperty("wv_SurfaceMap"));
  o.OceanMaterial(nullptr);
}

// ---- the scene, drawn

TEST(SkyBackdrop, DrawsItsPassOnlyWhereNothingElseWasDrawn) {
  std::string why;
  auto device = GraphicsDevice::createOffscreen(32, 32, &why);
  if (!device) GTEST_SKIP() << "no offscreen GL device: " << why;
  testsupport::keepGlDriverLoaded();
  OceanWorld w;
  w.world.system<RenderSystem>().setDevice(device.get());
  Camera& cam = w.camera("Cam", vec3(0, 0, -5), vec3(0));
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = Color(0, 0, 0.2f, 1);
  // a blue wall over the left half of the view
  Material wall(Shader::find("Unlit"));
  wall.setColor("_Color", Color(0, 0, 1, 1));
  SceneObject& block = w.world.create("Wall");
  block.node().setPosition(vec3(-2.5f, 0, 0));
  block.node().setLocalScale(vec3(5, 10, 1));
  auto& r = block.addComponent<MeshRenderer>();
  r.setMesh(Mesh::findAsset("Cube"));
  r.setSharedMaterial(&wall);
  // a white star field, bright enough to saturate through any twinkle
  Material stars(Shader::find("StarrySkyBackground"));
  stars.setTexture("_StarTex", Texture::findAsset("White"));
  stars.setFloat("_Brightness", 4);
  w.world.create("Sky").addComponent<shmup::SkyBackdrop>().setSharedMaterial(&stars);
  w.frames(2);
  std::vector<uint8_t> px;
  device->readPixels(px);
  w.world.system<RenderSystem>().setDevice(nullptr);
  auto at = [&](int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * 32 + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  for (int y : {4, 16, 28}) {
    EXPECT_EQ(at(4, y), glm::ivec3(0, 0, 255)) << "the wall at row " << y;
    EXPECT_EQ(at(28, y), glm::ivec3(255, 255, 255)) << "the sky at row " << y;
  }
}

TEST(OceanScene, WaterBelowAndSkyAbove) {
  std::string why;
  auto device = GraphicsDevice::createOffscreen(72, 128, &why);
  if (!device) GTEST_SKIP() << "no offscreen GL device: " << why;
  testsupport::keepGlDriverLoaded();
  OceanWorld w;
  w.world.system<RenderSystem>().setDevice(device.get());
  w.world.system<Scenes>().loadNow("Ocean");
  w.frames(30);
  std::vector<uint8_t> px;
  device->readPixels(px);  // rows top-down
  w.world.system<RenderSystem>().setDevice(nullptr);
  auto at = [&](int x, int yFromTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * 72 + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // the low camera fills the lower half: water at its bottom, sky at its top
  int water = 0, sky = 0;
  for (int x = 4; x < 72; x += 8) {
    glm::ivec3 low = at(x, 120), high = at(x, 68);
    water += low.b > 30 && low.b >= low.r;  // lit blue-grey sea
    sky += high.r + high.g + high.b < 120;  // the dark starry sky
  }
  EXPECT_GE(water, 8);
  EXPECT_GE(sky, 7);
}

}  // namespace

namespace {

// The stage's sea as its own camera shows it, the UI taken away: luminance by pixel, top-down.
struct StageSea {
  static constexpr int kW = 90, kH = 160;
  std::vector<float> lum;
  float at(int x, int y) const { return lum[static_cast<size_t>(y) * kW + x]; }
  float rowMean(int y) const {
    float s = 0;
    for (int x = 0; x < kW; ++x) s += at(x, y);
    return s / kW;
  }
};

}  // namespace

TEST(StageSeaPicture, LitSwellUnderASoftHorizon) {
  std::string why;
  auto device = GraphicsDevice::createOffscreen(StageSea::kW, StageSea::kH, &why);
  if (!device) GTEST_SKIP() << "no offscreen GL device: " << why;
  testsupport::keepGlDriverLoaded();
  OceanWorld w;
  RenderSystem& rs = w.world.system<RenderSystem>();
  rs.setDevice(device.get());
  w.world.system<Scenes>().loadNow("04_StageStart");
  w.frames(90);
  std::vector<int> ids;
  for (const RenderSystem::Overlay& o : rs.overlays()) ids.push_back(o.id);
  for (int id : ids) rs.removeOverlay(id);
  w.frames(1);
  std::vector<uint8_t> px;
  device->readPixels(px);  // rows top-down
  rs.setDevice(nullptr);
  StageSea sea;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    sea.lum.push_back(0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2]);

  // the sea fills the lower part of the view: its pixels vary as lit, rippled swell does, and
  // it is water (blue over red), not a flat fill
  double sum = 0, sq = 0, blue = 0, red = 0;
  int n = 0;
  for (int y = StageSea::kH / 2; y < StageSea::kH; ++y)
    for (int x = 0; x < StageSea::kW; ++x) {
      const float l = sea.at(x, y);
      sum += l;
      sq += static_cast<double>(l) * l;
      const uint8_t* p = &px[(static_cast<size_t>(y) * StageSea::kW + x) * 4];
      blue += p[2];
      red += p[0];
      ++n;
    }
  const double mean = sum / n, deviation = std::sqrt(std::max(sq / n - mean * mean, 0.0));
  EXPECT_GT(mean, 15) << "the sea is lit";
  EXPECT_GT(deviation, 6) << "the swell shows: mean " << mean;
  EXPECT_GT(blue, red * 1.2);

  // from the sky's rows to the sea's the row means climb over several rows: no single row
  // carries most of the step
  float top = sea.rowMean(0), bottom = sea.rowMean(StageSea::kH / 2), largest = 0;
  for (int y = 0; y + 1 < StageSea::kH / 2; ++y)
    largest = std::max(largest, std::fabs(sea.rowMean(y + 1) - sea.rowMean(y)));
  ASSERT_GT(bottom - top, 8) << "the sea is brighter than the night sky";
  EXPECT_LT(largest, 0.35f * (bottom - top)) << "a hard horizon row";
}
