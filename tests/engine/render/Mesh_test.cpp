// Meshes: every built-in mesh is well formed (indices in range, normals of unit length,
// bounds around the vertices), convex primitives face outwards, and concave outlines extrude.
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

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
      if (glm::length(p) < 1e-4f) continue;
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
    vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    if (a.y > 0.49f && b.y > 0.49f && c.y > 0.49f) capArea += 0.5f * glm::length(glm::cross(b - a, c - a));
  }
  EXPECT_NEAR(capArea, 3, 1e-4f);
  EXPECT_EQ(m.bounds.size(), vec3(2, 1, 2));
}

TEST(Meshes, RunTimeMeshesAreFoundByNameAndRebuiltInPlace) {
  Mesh& grid = Mesh::create("OceanGrid");
  grid.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  grid.indices = {0, 1, 2};
  grid.recalculateBounds();
  grid.recalculateNormals();
  EXPECT_EQ(Mesh::findAsset("OceanGrid"), &grid);
  EXPECT_NEAR(std::fabs(grid.normals[0].y), 1, 1e-5f);
  uint32_t v = grid.version;
  Mesh& again = Mesh::create("OceanGrid");
  EXPECT_EQ(&again, &grid);
  EXPECT_TRUE(again.positions.empty());
  EXPECT_GT(again.version, v);
}

TEST(Textures, ProceduralTexturesAreBuiltOnceWithTheirPixels) {
  for (const std::string& name : Texture::builtinNames()) {
    Texture* t = Texture::findAsset(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * t->height * 4) << name;
  }
  Texture* star = Texture::findAsset("Star");
  EXPECT_GT(star->getPixel(32, 32).a, 0.9f);  // the centre is inside
  EXPECT_LT(star->getPixel(0, 0).a, 0.1f);    // the corner is not
  EXPECT_EQ(Texture::findAsset("NoSuchTexture"), nullptr);
}

}  // namespace
