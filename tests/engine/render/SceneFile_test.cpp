// The render components as scene files write them: fields in lower camel case, meshes and
// materials by name, particle settings as nested records, and clear errors for bad names.
#include "Probes.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Feeds JSON scene documents to buildObjects and checks what the components in the world then
// hold, or that a bad name raises a ContentError. The fixture registers the component types first,
// because records name a component by its type string. The last test uses no JSON and drives a
// LineRenderer through its point setters.
struct SceneFileTest : ::testing::Test {
  SceneFileTest() { rprobes::registerAll(); }
  World world;
};

TEST_F(SceneFileTest, ComponentsReadEveryKindOfField) {
  Json doc = Json::parse(R"({ "objects": [
    { "name": "Cam", "components": [ { "type": "Camera", "fieldOfView": 40, "orthographic": true,
        "orthographicSize": 8, "rect": [0, 0, 0.5, 1], "clearFlags": "Depth", "main": true,
        "backgroundColor": [0.1, 0.2, 0.3, 1] } ] },
    { "name": "Ship", "components": [ { "type": "MeshRenderer", "mesh": "Capsule", "material": "PlayerBullet" } ] },
    { "name": "Sun", "components": [ { "type": "Light", "lightType": "Point", "intensity": 2 } ] },
    { "name": "Beam", "components": [ { "type": "LineRenderer", "points": [[0, 0, 0], [0, 0, 10]], "startWidth": 0.3 } ] },
    { "name": "Fx", "components": [ { "type": "ParticleSystem",
        "main": { "duration": 2, "loop": false, "startColor": [1, 0, 0, 1] },
        "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 30 } ] },
        "shape": { "shapeType": "Hemisphere", "radius": 0.5 } } ] } ] })");
  buildObjects(world, doc, "test.json");
  auto* cam = world.find("Cam")->getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 40);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->clearFlags, CameraClear::Depth);
  // The record sets main to true, so the static lookup has to return this camera.
  EXPECT_EQ(Camera::mainCamera(), cam);
  auto* ship = world.find("Ship")->getComponent<MeshRenderer>();
  EXPECT_EQ(ship->mesh(), Mesh::findAsset("Capsule"));
  EXPECT_EQ(ship->sharedMaterial(), Material::findAsset("PlayerBullet"));
  auto* sun = world.find("Sun")->getComponent<Light>();
  EXPECT_EQ(sun->lightType, LightType::Point);
  EXPECT_EQ(sun->intensity, 2);
  auto* beam = world.find("Beam")->getComponent<LineRenderer>();
  EXPECT_EQ(beam->positionCount(), 2);
  // The Beam record names no material, so the line falls back to the default one.
  EXPECT_EQ(beam->sharedMaterial(), Material::findAsset("Default-Line"));
  auto* fx = world.find("Fx")->getComponent<ParticleSystem>();
  EXPECT_FALSE(fx->main.loop);
  EXPECT_EQ(fx->shape.shapeType, ParticleShapeType::Hemisphere);
  ASSERT_EQ(fx->emission.bursts.size(), 1u);
  // The rate is 0, so the particles all come from the burst of 30 at time 0, which one step is
  // enough to fire.
  world.step(1 / 60.f);
  EXPECT_EQ(fx->particleCount(), 30);
}

TEST_F(SceneFileTest, UnknownMeshesAndMaterialsAreContentErrorsNamingTheField) {
  for (auto [field, value] : {std::pair{"mesh", "NoSuchMesh"}, {"material", "NoSuchMaterial"}}) {
    // In nlohmann's brace syntax a list of string-led pairs becomes an object; the additional
    // braces wrap it into a one-element array.
    Json doc = {{"objects",
                 {{{"name", "X"}, {"components", {{{"type", "MeshRenderer"}, {field, value}}}}}}}};
    try {
      buildObjects(world, doc, "bad.json");
      // Reached when nothing was thrown; it records the failure and lets the loop go on to the
      // other field.
      ADD_FAILURE() << field;
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(field), std::string::npos) << msg;
    }
  }
}

}  // namespace

namespace {

TEST_F(SceneFileTest, ALinePointOutOfRangeIsRefusedWithAnErrorNotWrittenPastTheEnd) {
  auto& line = world.create("Beam").addComponent<LineRenderer>();
  line.setPositionCount(2);
  log::Capture capture;
  // With two points the valid indices are 0 and 1, so 2 is the first past the end and -1 lies
  // before the start.
  line.setPosition(2, {1, 1, 1});
  line.setPosition(-1, {1, 1, 1});
  EXPECT_EQ(capture.count(LogLevel::Error), 2);
  EXPECT_TRUE(capture.contains("Beam"));
  EXPECT_EQ(line.positionCount(), 2);
  // Reading out of range gives the zero vector.
  EXPECT_EQ(line.getPosition(7), vec3(0));
  line.setPosition(1, {0, 0, 5});
  EXPECT_EQ(line.getPosition(1), vec3(0, 0, 5));
}

}  // namespace
