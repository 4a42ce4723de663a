// The game's meshes: each registered name builds a well-formed mesh (indices in range, normals
// of unit length, uvs, bounds around the vertices), once, and scenes can name them.
#include "engine/render/Mesh.h"
#include "game/content/Content.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

TEST(GameMeshes, EveryRegisteredMeshIsWellFormed) {
  shmup::registerGameMeshes();
  shmup::registerGameMeshes();  // a second registration changes nothing
  shmup::registerEnemyMeshes();
  shmup::registerEnemyMeshes();
  const auto& names = Mesh::builderNames();
  for (const char* game :
       {"PlayerShip",  "PlayerFighter", "SpearBlade",  "EnergyRing", "CannonBolt",
        "EnemyShip",   "EnemyFighter",  "Turret",      "Mine",       "Boss",
        "BossElement", "Bullet",        "Missile",     "Bonus",      "Planet",
        "Asteroid",    "EnemyDart",     "EnemySaucer", "BossHull",   "EnemyOrb"})
    EXPECT_EQ(std::count(names.begin(), names.end(), game), 1) << game;
  for (const std::string& name : names) {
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
}

}  // namespace
