// Meshes: every built-in mesh is well formed (indices in range, normals of unit length,
// bounds around the vertices), convex primitives face outwards, concave outlines extrude, and
// builders registered by name make meshes on first use.
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// Checks mesh lookup, generation and rebuilding, then the pixels of procedural textures, all on
// CPU data. A lookup by name builds the mesh on first use and returns the same pointer from then
// on. Creating or registering an existing name refills that same object and raises its version, so
// holders keep a valid pointer and can tell that the contents changed.
TEST(Meshes, EveryBuiltInMeshIsWellFormed) {
  for (const std::string& name : Mesh::builtinNames()) {
    Mesh* m = Mesh::findAsset(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(Mesh::findAsset(name), m) << "built once: " << name;
    ASSERT_FALSE(m->indices.empty()) << name;
    EXPECT_EQ(m->indices.size() % 3, 0u) << name;
    EXPECT_EQ(m->normals.size(), m->positions.size()) << name;
    EXPECT_EQ(m->uvs.size(), m->positions.size()) << name;
    for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size()) << name;
    for (vec3 n : m->normals) ASSERT_NEAR(glm::length(n), 1, 1e-3f) << name;
    for (vec3 p : m->positions) {
      // Per axis, this is how far the vertex lies beyond the box: negative inside, zero on a face.
      // The largest of the three must not exceed the tolerance.
      vec3 d = glm::abs(p - m->bounds.center) - m->bounds.extents;
      ASSERT_LE(std::max({d.x, d.y, d.z}), 1e-4f) << name;
    }
  }
  EXPECT_EQ(Mesh::findAsset("NoSuchMesh"), nullptr);
}

TEST(Meshes, ConvexPrimitivesHaveOutwardNormals) {
  for (const char* name : {"Cube", "Sphere", "Cylinder", "Cone", "Capsule"}) {
    Mesh* m = Mesh::findAsset(name);
    ASSERT_NE(m, nullptr);
    for (size_t i = 0; i < m->positions.size(); ++i) {
      vec3 p = m->positions[i];
      // A vertex at the origin gives no outward direction to compare with.
      if (glm::length(p) < 1e-4f) continue;
      // These shapes surround the origin, so the position serves as the outward direction. The
      // small negative limit allows for rounding where the normal is at right angles to it.
      EXPECT_GE(glm::dot(m->normals[i], p), -1e-4f) << name << " vertex " << i;
    }
  }
}

TEST(Meshes, ConcaveOutlineExtrudesWithCapsCoveringItsArea) {
  // an L shape of area 3
  std::vector<vec2> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  Mesh m = meshes::extrude(outline, 1);
  float capArea = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
         c = m.positions[m.indices[i + 2]];
    // With depth 1 the top cap lies at y = 0.5. Side triangles also have a corner at the bottom,
    // so they are left out of the sum.
    if (a.y > 0.49f && b.y > 0.49f && c.y > 0.49f)
      capArea += 0.5f * glm::length(glm::cross(b - a, c - a));
  }
  EXPECT_NEAR(capArea, 3, 1e-4f);
  // The outline's x and y become the mesh's x and z, and the depth runs along y.
  EXPECT_EQ(m.bounds.size(), vec3(2, 1, 2));
}

TEST(Meshes, RunTimeMeshesAreFoundByNameAndRebuiltInPlace) {
  Mesh& grid = Mesh::create("OceanGrid");
  grid.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  grid.indices = {0, 1, 2};
  grid.recalculateBounds();
  grid.recalculateNormals();
  EXPECT_EQ(Mesh::findAsset("OceanGrid"), &grid);
  // The sign depends on the winding of the triangle, so only the size of the normal's y is
  // checked.
  EXPECT_NEAR(std::fabs(grid.normals[0].y), 1, 1e-5f);
  // Copied now, because grid and again turn out to be the same object and the old number would be
  // lost.
  uint32_t v = grid.version;
  Mesh& again = Mesh::create("OceanGrid");
  EXPECT_EQ(&again, &grid);
  EXPECT_TRUE(again.positions.empty());
  EXPECT_GT(again.version, v);
}

TEST(Meshes, ARegisteredBuilderNamesAMeshAndRegisteringAgainRebuildsItInPlace) {
  int calls = 0;
  Mesh::registerBuilder("Fin", [&calls] {
    ++calls;
    return meshes::extrude({{0, 0}, {1, 0}, {0, 2}}, 0.1f);
  });
  EXPECT_EQ(calls, 0) << "built on first use, not when registered";
  Mesh* fin = Mesh::findAsset("Fin");
  ASSERT_NE(fin, nullptr);
  EXPECT_EQ(fin->name, "Fin");
  EXPECT_EQ(fin->bounds.size(), vec3(1, 0.1f, 2));
  EXPECT_EQ(Mesh::findAsset("Fin"), fin);
  EXPECT_EQ(calls, 1);
  uint32_t v = fin->version;
  Mesh::registerBuilder("Fin", [] { return meshes::cube(vec3(3)); });
  EXPECT_EQ(Mesh::findAsset("Fin"), fin) << "renderers holding it keep a valid mesh";
  EXPECT_EQ(fin->bounds.size(), vec3(3));
  EXPECT_GT(fin->version, v) << "the GPU copy follows";
  // Registering the name twice must still leave a single entry in the list.
  EXPECT_EQ(std::count(Mesh::builderNames().begin(), Mesh::builderNames().end(), "Fin"), 1);
}

TEST(Textures, ProceduralTexturesAreBuiltOnceWithTheirPixels) {
  for (const std::string& name : Texture::builtinNames()) {
    Texture* t = Texture::findAsset(name);
    ASSERT_NE(t, nullptr) << name;
    // Four bytes a pixel; the cast comes first so that the product is computed in size_t.
    EXPECT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * t->height * 4) << name;
  }
  Texture* star = Texture::findAsset("Star");
  EXPECT_GT(star->getPixel(32, 32).a, 0.9f);  // the centre is inside
  EXPECT_LT(star->getPixel(0, 0).a, 0.1f);    // the corner is not
  EXPECT_EQ(Texture::findAsset("NoSuchTexture"), nullptr);
}

}  // namespace
