// The hostiles' own models, one silhouette a kind so a player tells them apart at a glance from
// above: darts, saucers, wings, bombers, scouts, gunships, sentries, mines, turret platforms,
// the tank, laser pylons, the boss's parts and the round enemy shot. Ships point along +z.
#include "game/content/Content.h"

#include "engine/render/Mesh.h"
#include "game/content/MeshParts.h"

#include <cmath>
#include <utility>

namespace shmup {

using engine::mat4;
using engine::Mesh;
using engine::vec2;
using engine::vec3;
using namespace engine::meshes;

namespace {
using namespace meshparts;

Mesh dart() {
  // a narrow arrow with a long nose: the fast swarm ship
  Mesh m = extrude({{0, 0.75f},
                    {0.14f, 0.05f},
                    {0.5f, -0.5f},
                    {0.14f, -0.32f},
                    {-0.14f, -0.32f},
                    {-0.5f, -0.5f},
                    {-0.14f, 0.05f}},
                   0.1f);
  m.append(cone(0.09f, 0.4f, 8), at({0, 0.05f, 0.25f}, {90, 0, 0}));
  return m;
}

Mesh saucer() {
  // a wide disc with a dome and a rim of lights: it turns its ring of guns
  Mesh m = lathe({{0, -0.1f},
                  {0.45f, -0.08f},
                  {0.7f, 0},
                  {0.45f, 0.07f},
                  {0.22f, 0.1f},
                  {0.16f, 0.26f},
                  {0, 0.3f}},
                 28, true);
  ring(m, sphere(0.07f, 8, 6), 8, 0.62f, 0.02f);
  return m;
}

Mesh wing() {
  // a broad crescent: the fan-firing ship
  Mesh m = extrude({{0, 0.35f},
                    {0.3f, 0.25f},
                    {0.8f, -0.05f},
                    {0.85f, -0.35f},
                    {0.4f, -0.1f},
                    {0, -0.2f},
                    {-0.4f, -0.1f},
                    {-0.85f, -0.35f},
                    {-0.8f, -0.05f},
                    {-0.3f, 0.25f}},
                   0.08f);
  m.append(capsule(0.12f, 0.6f, 10, 3), at({0, 0.05f, 0.05f}, {90, 0, 0}));
  return m;
}

Mesh bomber() {
  // a heavy block with two engine nacelles, a cross wing and a tail fin
  Mesh m = cube({0.5f, 0.3f, 1.1f});
  Mesh nacelle = cylinder(0.16f, 0.9f, 12);
  m.append(nacelle, at({0.42f, 0, -0.1f}, {90, 0, 0}));
  m.append(nacelle, at({-0.42f, 0, -0.1f}, {90, 0, 0}));
  m.append(extrude({{0.9f, 0.15f}, {0.9f, -0.1f}, {-0.9f, -0.1f}, {-0.9f, 0.15f}}, 0.06f));
  m.append(cube({0.05f, 0.35f, 0.3f}), at({0, 0.28f, -0.45f}));
  return m;
}

Mesh scout() {
  // a ring on four spokes round a small hub: the fast weaver
  Mesh m = torus(0.5f, 0.07f, 24);
  m.append(sphere(0.16f, 12, 8));
  for (int i = 0; i < 4; ++i)
    m.append(cube({0.06f, 0.05f, 0.5f}),
             at({0, 0, 0}, {0, 45.f + 90.f * static_cast<float>(i), 0}));
  return m;
}

Mesh gunship() {
  // a long armoured hull with twin forward barrels and side pods
  Mesh hull =
      lathe({{0, -0.8f}, {0.22f, -0.7f}, {0.3f, -0.2f}, {0.26f, 0.5f}, {0.1f, 0.8f}, {0, 0.85f}},
            16, true);
  Mesh m;
  m.append(hull, at({0, 0, 0}, {90, 0, 0}));
  Mesh barrel = cylinder(0.05f, 0.7f, 8);
  m.append(barrel, at({0.16f, 0, 0.75f}, {90, 0, 0}));
  m.append(barrel, at({-0.16f, 0, 0.75f}, {90, 0, 0}));
  m.append(extrude({{0.25f, 0.3f}, {0.75f, -0.2f}, {0.7f, -0.55f}, {0.25f, -0.45f}}, 0.07f));
  m.append(extrude({{-0.25f, 0.3f}, {-0.25f, -0.45f}, {-0.7f, -0.55f}, {-0.75f, -0.2f}}, 0.07f));
  return m;
}

Mesh sentry() {
  // a hexagonal bunker with a dome and a stubby gun: stands in the stage
  Mesh m = cylinder(0.6f, 0.3f, 6);
  m.append(sphere(0.35f, 14, 8), at({0, 0.15f, 0}, vec3(0), {1, 0.8f, 1}));
  m.append(cylinder(0.08f, 0.6f, 8), at({0, 0.2f, 0.45f}, {90, 0, 0}));
  return m;
}

Mesh timerMine() {
  // a ball with a belt, a fuse on top and four studs: the countdown mine
  Mesh m = sphere(0.35f, 16, 12);
  m.append(torus(0.37f, 0.05f, 20));
  m.append(cylinder(0.06f, 0.18f, 8), at({0, 0.42f, 0}));
  Mesh stud = cylinder(0.07f, 0.2f, 8);
  for (int i = 0; i < 4; ++i) {
    float a = 90.f * static_cast<float>(i) + 45.f;
    float r = a * kPi / 180.f;
    m.append(stud, at({0.4f * std::sin(r), 0, 0.4f * std::cos(r)}, {90, a, 0}));
  }
  return m;
}

Mesh platform() {
  // an octagonal deck that carries turrets and turns
  Mesh m = cylinder(1.6f, 0.2f, 8);
  m.append(cylinder(0.5f, 0.35f, 8), at({0, 0.1f, 0}));
  m.append(cube({3.6f, 0.1f, 0.3f}), at({0, 0.12f, 0}));
  return m;
}

Mesh turretHead() {
  // a squat dome with two barrels along +z
  Mesh m = cylinder(0.35f, 0.15f, 12);
  m.append(sphere(0.26f, 12, 8), at({0, 0.1f, 0}));
  Mesh barrel = cylinder(0.05f, 0.55f, 8);
  m.append(barrel, at({0.09f, 0.15f, 0.35f}, {90, 0, 0}));
  m.append(barrel, at({-0.09f, 0.15f, 0.35f}, {90, 0, 0}));
  return m;
}

Mesh tank() {
  // a hull between two treaded tracks
  Mesh m = cube({0.9f, 0.35f, 1.3f});
  Mesh track = cube({0.3f, 0.3f, 1.5f});
  m.append(track, at({0.6f, -0.05f, 0}));
  m.append(track, at({-0.6f, -0.05f, 0}));
  for (int i = 0; i < 6; ++i) {
    float z = -0.65f + 0.26f * static_cast<float>(i);
    m.append(cube({0.34f, 0.05f, 0.08f}), at({0.6f, 0.12f, z}));
    m.append(cube({0.34f, 0.05f, 0.08f}), at({-0.6f, 0.12f, z}));
  }
  return m;
}

Mesh tankTurret() {
  Mesh m = cylinder(0.38f, 0.25f, 14);
  m.append(cylinder(0.07f, 0.9f, 8), at({0, 0.05f, 0.6f}, {90, 0, 0}));
  return m;
}

Mesh laserPylon() {
  // a tall emitter on a ring base, its lens facing +z
  Mesh m = cylinder(0.55f, 0.2f, 10);
  m.append(cone(0.3f, 0.9f, 10), at({0, 0.5f, 0}));
  m.append(torus(0.35f, 0.06f, 16), at({0, 0.35f, 0.2f}, {90, 0, 0}));
  m.append(sphere(0.15f, 10, 6), at({0, 0.35f, 0.3f}));
  return m;
}

Mesh bossHull() {
  // a manta-shaped hull, six units across, with a raised spine and engine bells at the back
  Mesh m = extrude({{0, 2.2f},
                    {0.9f, 1.6f},
                    {2.6f, 0.6f},
                    {3.2f, -0.6f},
                    {2.4f, -0.9f},
                    {1.2f, -0.6f},
                    {0.8f, -1.6f},
                    {-0.8f, -1.6f},
                    {-1.2f, -0.6f},
                    {-2.4f, -0.9f},
                    {-3.2f, -0.6f},
                    {-2.6f, 0.6f},
                    {-0.9f, 1.6f}},
                   0.3f);
  Mesh spine = lathe({{0, -1.5f}, {0.55f, -1.2f}, {0.7f, 0}, {0.5f, 1.2f}, {0, 1.8f}}, 20, true);
  m.append(spine, at({0, 0.15f, 0.2f}, {90, 0, 0}, {1, 0.6f, 1}));
  Mesh bell = cone(0.3f, 0.4f, 12);
  m.append(bell, at({0.45f, 0, -1.7f}, {-90, 0, 0}));
  m.append(bell, at({-0.45f, 0, -1.7f}, {-90, 0, 0}));
  return m;
}

Mesh bossArmor() {
  // one plate of the armour that opens over the core
  return extrude({{0, 0.9f}, {0.8f, 0.4f}, {0.8f, -0.7f}, {0, -0.9f}}, 0.12f);
}

Mesh bossCannon() {
  // a heavy gun block with three barrels
  Mesh m = cube({0.8f, 0.4f, 0.9f});
  Mesh barrel = cylinder(0.07f, 0.7f, 8);
  for (float x : {-0.22f, 0.f, 0.22f}) m.append(barrel, at({x, 0, 0.75f}, {90, 0, 0}));
  return m;
}

Mesh bossCore() {
  // a glowing eye in a ring
  Mesh m = sphere(0.55f, 20, 12);
  m.append(torus(0.7f, 0.08f, 24));
  return m;
}

Mesh scorch() {
  // a burn mark laid flat on the hull: an irregular star of soot
  std::vector<vec2> outline;
  for (int i = 0; i < 14; ++i) {
    float a = -2 * kPi * static_cast<float>(i) / 14.f;
    float r = (i % 2 == 0) ? 0.5f : 0.25f + 0.05f * static_cast<float>(i % 3);
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return extrude(outline, 0.02f);
}

// thousands of these fly at once: few triangles each
Mesh orb() { return sphere(0.2f, 8, 5); }

}  // namespace

void registerEnemyMeshes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  const std::pair<const char*, Mesh (*)()> all[] = {
      {"EnemyDart", dart},
      {"EnemySaucer", saucer},
      {"EnemyWing", wing},
      {"EnemyBomber", bomber},
      {"EnemyScout", scout},
      {"EnemyGunship", gunship},
      {"EnemySentry", sentry},
      {"EnemyTimerMine", timerMine},
      {"EnemyPlatform", platform},
      {"EnemyTurretHead", turretHead},
      {"EnemyTank", tank},
      {"EnemyTankTurret", tankTurret},
      {"EnemyLaserPylon", laserPylon},
      {"EnemyOrb", orb},
      {"BossHull", bossHull},
      {"BossArmor", bossArmor},
      {"BossCannon", bossCannon},
      {"BossCore", bossCore},
      {"BossScorch", scorch},
  };
  for (auto [name, fn] : all) Mesh::registerBuilder(name, fn);
}

}  // namespace shmup
