// Camera projections and their conventions: +z forward, view down -z, viewport 0..1 from the
// bottom-left, clip depth -1..+1, and round trips between world, viewport and screen.
#include "Probes.h"

#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares one component at a time, so a failure shows which axis is off. The checks are non-fatal
// and the test goes on.
void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Every test starts with a fresh world and a 1280 by 720 screen. The pixel positions and aspect
// ratios expected below are worked out from that size.
struct CameraTest : ::testing::Test {
  CameraTest() {
    rprobes::registerAll();
    world.system<RenderSystem>().setScreenSize({1280, 720});
  }
  World world;
};

TEST_F(CameraTest, AnUnrotatedCameraLooksAlongPlusZAndItsViewSpaceDownMinusZ) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  // A viewport point carries x and y as fractions of the view and, in z, the distance ahead of the
  // camera in world units.
  vec3 ahead = cam.worldToViewportPoint({0, 0, 10});
  expectNear(ahead, {0.5f, 0.5f, 10});
  vec4 view = cam.worldToCameraMatrix() * vec4(0, 0, 10, 1);
  // The world's +z becomes -z in view space, so a point 10 ahead has view z -10.
  EXPECT_NEAR(view.z, -10, 1e-4f);
  // right of the axis lands right of centre, above lands above: no mirror
  EXPECT_GT(cam.worldToViewportPoint({1, 0, 10}).x, 0.5f);
  EXPECT_GT(cam.worldToViewportPoint({0, 1, 10}).y, 0.5f);
  // behind the camera the distance is negative
  EXPECT_LT(cam.worldToViewportPoint({0, 0, -5}).z, 0);
}

TEST_F(CameraTest, ProjectionMapsTheNearPlaneToMinusOneAndTheFarPlaneToPlusOne) {
  for (bool ortho : {false, true}) {
    Camera& cam = rprobes::makeCamera(world, ortho ? "O" : "P");
    cam.orthographic = ortho;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 50;
    for (auto [distance, ndcDepth] : {std::pair{0.5f, -1.f}, {50.f, 1.f}}) {
      // The division by w below matters for the perspective camera, whose w varies with distance.
      // Testing both projections against the same two depths keeps them interchangeable for depth
      // testing.
      vec4 clip = cam.viewProjectionMatrix() * vec4(0, 0, distance, 1);
      EXPECT_NEAR(clip.z / clip.w, ndcDepth, 1e-4f)
          << (ortho ? "orthographic" : "perspective") << " at " << distance;
    }
  }
}

TEST_F(CameraTest, ViewportCornersRunFromTheBottomLeft) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  // the corners of the view at distance 10, in viewport order (0,0), (0,1), (1,1), (1,0)
  vec3 c[4];
  // The order goes round the rectangle, so neighbouring entries share an edge. The sign checks
  // below pin each corner to its index.
  cam.frustumCorners(10, c);
  EXPECT_LT(c[0].x, 0);
  EXPECT_LT(c[0].y, 0);
  EXPECT_LT(c[1].x, 0);
  EXPECT_GT(c[1].y, 0);
  EXPECT_GT(c[2].x, 0);
  EXPECT_GT(c[2].y, 0);
  EXPECT_GT(c[3].x, 0);
  EXPECT_LT(c[3].y, 0);
  for (vec3 p : c) EXPECT_NEAR(p.z, 10, 1e-4f);
  // a 60 degree vertical view: half height = 10 tan 30
  EXPECT_NEAR(c[1].y, 10 * std::tan(glm::radians(30.f)), 1e-3f);
  // Half width over half height is the aspect ratio: with a half height of about 5.77, the half
  // width is about 10.26.
  EXPECT_NEAR(c[2].x / c[2].y, 1280.f / 720.f, 1e-3f);
}

TEST_F(CameraTest, WorldScreenWorldRoundTripsForMovedTurnedAndOrthographicCameras) {
  struct Case {
    vec3 pos, euler;
    bool ortho;
    // The rectangle is x, y, width and height as fractions of the screen, so the last case covers
    // the right half at mid height.
    vec4 rect;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
      {{3, 12, -20}, {35, -20, 0}, false, {0, 0, 1, 1}},
      {{-4, 2, 7}, {10, 200, 15}, true, {0, 0, 1, 1}},
      {{1, 1, 1}, {0, 90, 0}, false, {0.5f, 0.25f, 0.5f, 0.5f}},
  };
  // The points are shared by all the cameras, so some fall behind one camera and in front of
  // another.
  const vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 4, 30}, {10, -3, 12}};
  for (const Case& k : cases) {
    Camera& cam = rprobes::makeCamera(world, "Cam", k.pos);
    cam.node().setEulerAngles(k.euler);
    cam.orthographic = k.ortho;
    cam.rect = k.rect;
    for (vec3 p : points) {
      // The z of the screen point keeps the distance from the camera. Without it the way back
      // could give only a ray, not a point.
      vec3 s = cam.worldToScreenPoint(p);
      if (s.z <= cam.nearClipPlane) continue;  // behind: no round trip expected
      expectNear(cam.screenToWorldPoint(s), p, 2e-3f);
      vec3 v = cam.worldToViewportPoint(p);
      // The viewport route is checked separately from the screen route, and the conversion between
      // the two must then agree with both, including for a camera with a partial rectangle.
      expectNear(cam.viewportToWorldPoint(v), p, 2e-3f);
      expectNear(cam.screenToViewportPoint(s), v, 1e-4f);
    }
  }
}

TEST_F(CameraTest, ScreenPointsArePixelsOfTheCameraRectangleFromTheBottomLeft) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  cam.rect = {0.5f, 0, 0.5f, 1};  // the right half
  vec3 centre = cam.worldToScreenPoint({0, 0, 10});
  // The right half covers pixels 640 to 1280, so its centre is 640 + 320 = 960. Screen points
  // count from the screen's corner, not the rectangle's.
  EXPECT_NEAR(centre.x, 960, 1e-2f);
  EXPECT_NEAR(centre.y, 360, 1e-2f);
  // The aspect comes from the camera's own rectangle, 640 by 720, and not from the whole screen.
  EXPECT_NEAR(cam.aspect(), 640.f / 720.f, 1e-5f);
  // a ray through a pixel passes through the point that projects there
  vec3 p{2, -1, 15};
  Ray r = cam.screenPointToRay(cam.worldToScreenPoint(p));
  // The direction is taken from the ray's own origin, so the check holds wherever along the line
  // the ray starts.
  vec3 toP = glm::normalize(p - r.origin);
  // For unit vectors this allows an angle of about a quarter of a degree.
  EXPECT_GT(glm::dot(toP, r.direction), 0.99999f);
}

TEST_F(CameraTest, FrustumPlanesFaceInwards) {
  Camera& cam = rprobes::makeCamera(world, "Cam", {0, 0, -10});
  Plane planes[6];
  cam.frustumPlanes(planes);
  // The world origin is 10 units ahead of this camera, inside the view, so it must lie on the
  // positive side of all six planes. One plane facing outwards would turn its distance negative.
  for (const Plane& pl : planes) EXPECT_GT(pl.signedDistance({0, 0, 0}), 0);
  Frustum f = cam.frustum();
  EXPECT_TRUE(f.intersects({{0, 0, 0}, vec3(0.5f)}));
  EXPECT_FALSE(f.intersects({{0, 0, -20}, vec3(0.5f)}));   // behind
  EXPECT_FALSE(f.intersects({{500, 0, 0}, vec3(0.5f)}));   // far to the side
  EXPECT_FALSE(f.intersects({{0, 0, 2000}, vec3(0.5f)}));  // past the far plane
  EXPECT_TRUE(f.intersects({{0, 0, -9.5f}, vec3(0.5f)}));  // across the near plane
}

TEST_F(CameraTest, MainCameraIsTheFlaggedOneOfLowestDepthAndNoneWithoutAFlag) {
  Camera& a = rprobes::makeCamera(world, "A");
  // An ordinary camera is not a fallback: with no flag there is no main camera.
  EXPECT_EQ(Camera::mainCamera(), nullptr);
  Camera& b = rprobes::makeCamera(world, "B");
  Camera& c = rprobes::makeCamera(world, "C");
  // A camera can be flagged by its main field, as here, or by its object's tag, as c is below.
  // Both count alike.
  b.main = true;
  b.depth = 2;
  c.object().setTag("MainCamera");
  c.depth = 1;
  // Both b and c are flagged, and c wins with depth 1 against 2.
  EXPECT_EQ(Camera::mainCamera(), &c);
  // An inactive object's camera drops out, so the choice falls back to b.
  c.object().setActive(false);
  EXPECT_EQ(Camera::mainCamera(), &b);
  std::vector<Camera*> all;
  a.depth = 5;
  Camera::allCameras(all);
  // The list runs by rising depth, 2 then 5, and not by creation order. It includes a without a
  // flag and leaves out the inactive c.
  EXPECT_EQ(all, (std::vector<Camera*>{&b, &a}));
}

TEST_F(CameraTest, DegenerateSettingsGiveFiniteMatrices) {
  Camera& cam = rprobes::makeCamera(world, "Cam");
  // Each row would break a plain formula: a field of view of 0 or 180 degrees puts the tangent at
  // 0 or near infinity, equal planes make far - near zero, and the last row has the planes
  // swapped.
  for (auto [fov, n, f] : {std::tuple{0.f, 0.3f, 1000.f},
                           {180.f, 0.3f, 1000.f},
                           {60.f, 5.f, 5.f},
                           {60.f, 10.f, 1.f}}) {
    cam.fieldOfView = fov;
    cam.nearClipPlane = n;
    cam.farClipPlane = f;
    mat4 m = cam.projectionMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(std::isfinite(m[i][j])) << fov << " " << n << " " << f;
  }
  // A screen without pixels would make the aspect ratio 0 / 0.
  world.system<RenderSystem>().setScreenSize({0, 0});
  EXPECT_TRUE(std::isfinite(cam.aspect()));
}

}  // namespace
