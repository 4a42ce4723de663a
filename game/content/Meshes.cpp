// The game's own models, built from the engine's lathes and extrusions and registered by name:
// ships, turrets, mines, the boss, shots and pickups. Ships point along +z (forward) with +y up,
// about one unit long unless noted.
#include "game/content/Content.h"

#include "engine/render/Mesh.h"
#include "game/content/MeshParts.h"

#include <cmath>

namespace shmup {

using engine::mat4;
using engine::Mesh;
using engine::quat;
using engine::vec3;
using namespace engine::meshes;

namespace {
using namespace meshparts;

Mesh playerShip() {
  // an arrow-head hull seen from above, a cockpit bubble and two engine pods
  Mesh m = extrude({{0, 0.6f},
                    {0.15f, 0.1f},
                    {0.55f, -0.35f},
                    {0.5f, -0.5f},
                    {0.12f, -0.35f},
                    {-0.12f, -0.35f},
                    {-0.5f, -0.5f},
                    {-0.55f, -0.35f},
                    {-0.15f, 0.1f}},
                   0.12f);
  m.append(sphere(0.12f, 16, 10), at({0, 0.07f, 0.05f}, vec3(0), {1, 0.7f, 1.8f}));
  Mesh pod = cylinder(0.07f, 0.3f, 12);
  m.append(pod, at({0.25f, 0, -0.35f}, {90, 0, 0}));
  m.append(pod, at({-0.25f, 0, -0.35f}, {90, 0, 0}));
  return m;
}

Mesh playerFighter() {
  // the stage's own fighter, about 1.6 units long and 1.8 across: a long nose, swept wings
  // with tips raised, twin tail fins, so its outline reads at a glance on a small screen
  Mesh m = extrude({{0, 0.95f},
                    {0.12f, 0.55f},
                    {0.2f, 0.1f},
                    {0.9f, -0.35f},
                    {0.9f, -0.55f},
                    {0.25f, -0.45f},
                    {0.22f, -0.65f},
                    {-0.22f, -0.65f},
                    {-0.25f, -0.45f},
                    {-0.9f, -0.55f},
                    {-0.9f, -0.35f},
                    {-0.2f, 0.1f},
                    {-0.12f, 0.55f}},
                   0.14f);
  // a raised spine along the body
  Mesh spine = lathe({{0, -0.7f}, {0.14f, -0.5f}, {0.16f, 0.2f}, {0.08f, 0.7f}, {0, 0.9f}}, 12);
  m.append(spine, at({0, 0.05f, 0}, {90, 0, 0}, {1, 1, 0.6f}));
  Mesh fin = extrude({{0, -0.65f}, {0, -0.25f}, {0.05f, -0.25f}, {0.05f, -0.65f}}, 0.3f);
  m.append(fin, at({0.18f, 0.18f, 0}, {0, 0, -12}));
  m.append(fin, at({-0.23f, 0.18f, 0}, {0, 0, 12}));
  Mesh tip = cone(0.06f, 0.35f, 8);
  m.append(tip, at({0.88f, 0.02f, -0.3f}, {90, 0, 0}));
  m.append(tip, at({-0.88f, 0.02f, -0.3f}, {90, 0, 0}));
  return m;
}

Mesh spearBlade() {
  // a long leaf blade along +z from its guard at the origin
  Mesh m =
      extrude({{0, 2.2f}, {0.16f, 1.6f}, {0.12f, 0.2f}, {-0.12f, 0.2f}, {-0.16f, 1.6f}}, 0.06f);
  m.append(cube({0.7f, 0.08f, 0.12f}), at({0, 0, 0.15f}));
  return m;
}

Mesh energyRing() {
  // a flat ring lying in the xz plane
  return lathe({{0.3f, -0.04f}, {0.42f, 0}, {0.3f, 0.04f}, {0.18f, 0}, {0.3f, -0.04f}}, 20);
}

Mesh cannonBolt() {
  // a long bolt along z: the laser cannon's discharge
  Mesh m;
  m.append(capsule(0.22f, 2.4f, 10, 3), at({0, 0, 0}, {90, 0, 0}));
  return m;
}

Mesh enemyShip() {
  // a saucer: a lathe profile with a dome, pointing nowhere in particular
  return lathe({{0, -0.12f}, {0.3f, -0.1f}, {0.5f, 0}, {0.3f, 0.08f}, {0.18f, 0.2f}, {0, 0.24f}},
               24, true);
}

Mesh enemyFighter() {
  // a swept-wing fighter facing -z, so that it flies towards the player
  Mesh m = extrude({{0, -0.55f},
                    {0.12f, -0.1f},
                    {0.5f, 0.3f},
                    {0.45f, 0.45f},
                    {0.1f, 0.3f},
                    {-0.1f, 0.3f},
                    {-0.45f, 0.45f},
                    {-0.5f, 0.3f},
                    {-0.12f, -0.1f}},
                   0.1f);
  m.append(cone(0.1f, 0.35f, 12), at({0, 0.06f, -0.25f}, {-90, 0, 0}));
  return m;
}

Mesh turret() {
  Mesh m = cylinder(0.4f, 0.2f, 20);
  m.append(sphere(0.28f, 16, 10), at({0, 0.12f, 0}));
  m.append(cylinder(0.06f, 0.6f, 10), at({0, 0.18f, 0.35f}, {90, 0, 0}));
  return m;
}

Mesh mine() {
  Mesh m = sphere(0.35f, 16, 12);
  Mesh spike = cone(0.07f, 0.25f, 8);
  // spikes along the six axes and the eight diagonals
  const vec3 dirs[] = {{1, 0, 0},  {-1, 0, 0},  {0, 1, 0},   {0, -1, 0},  {0, 0, 1},
                       {0, 0, -1}, {1, 1, 1},   {1, 1, -1},  {1, -1, 1},  {1, -1, -1},
                       {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}};
  for (vec3 d : dirs) {
    vec3 n = glm::normalize(d);
    mat4 r = glm::mat4_cast(quat(vec3(0, 1, 0), n));
    m.append(spike, glm::translate(mat4(1), n * 0.4f) * r);
  }
  return m;
}

Mesh boss() {
  // a long armoured body, two wide wings and a gun ring, about four units across
  Mesh m = lathe({{0, -1.6f}, {0.5f, -1.3f}, {0.8f, -0.4f}, {0.7f, 0.8f}, {0.4f, 1.4f}, {0, 1.6f}},
                 28, true);
  // the lathe stands along y: lay it along z
  Mesh body;
  body.append(m, at({0, 0, 0}, {90, 0, 0}));
  body.append(extrude({{0.5f, 0.6f}, {2.2f, -0.2f}, {2.2f, -0.7f}, {0.5f, -0.6f}}, 0.15f));
  body.append(extrude({{-0.5f, 0.6f}, {-0.5f, -0.6f}, {-2.2f, -0.7f}, {-2.2f, -0.2f}}, 0.15f));
  Mesh ring = lathe({{0.9f, -0.1f}, {1.0f, 0}, {0.9f, 0.1f}}, 28, true);
  body.append(ring, at({0, 0, 0.2f}, {90, 0, 0}));
  return body;
}

Mesh bossElement() {
  Mesh m = cube({0.6f, 0.3f, 0.6f});
  m.append(cylinder(0.08f, 0.5f, 10), at({0, 0, 0.45f}, {90, 0, 0}));
  return m;
}

// bullets come in thousands: few triangles each
Mesh bullet() { return capsule(0.08f, 0.4f, 6, 2); }

Mesh missile() {
  Mesh m = lathe({{0, -0.3f}, {0.06f, -0.28f}, {0.06f, 0.18f}, {0, 0.3f}}, 12, false);
  Mesh out;
  out.append(m, at({0, 0, 0}, {90, 0, 0}));
  out.append(extrude({{0, -0.3f}, {0.15f, -0.32f}, {0.0f, -0.12f}}, 0.02f));
  out.append(extrude({{0, -0.3f}, {0.0f, -0.12f}, {-0.15f, -0.32f}}, 0.02f));
  return out;
}

Mesh bonus() {
  // an octahedron gem
  return lathe({{0, -0.35f}, {0.3f, 0}, {0, 0.35f}}, 4, false);
}

Mesh asteroid() {
  Mesh m = sphere(0.5f, 14, 10);
  for (vec3& p : m.positions) {
    // a fixed lumpy offset from the direction, so every asteroid looks the same
    vec3 n = glm::normalize(p);
    float k = 1 + 0.15f * std::sin(7 * n.x + 3 * n.y) * std::cos(5 * n.z + 2 * n.x);
    p = n * 0.5f * k;
  }
  // the seam duplicates of the sphere move alike, so no crack opens
  m.recalculateNormals();
  return m;
}
}  // namespace

void registerGameMeshes() {
  // registering again would rebuild every mesh already made for nothing
  static bool registered = false;
  if (registered) return;
  registered = true;
  const std::pair<const char*, Mesh (*)()> all[] = {
      {"PlayerShip", playerShip},
      {"PlayerFighter", playerFighter},
      {"SpearBlade", spearBlade},
      {"EnergyRing", energyRing},
      {"CannonBolt", cannonBolt},
      {"EnemyShip", enemyShip},
      {"EnemyFighter", enemyFighter},
      {"Turret", turret},
      {"Mine", mine},
      {"Boss", boss},
      {"BossElement", bossElement},
      {"Bullet", bullet},
      {"Missile", missile},
      {"Bonus", bonus},
      {"Planet", [] { return sphere(0.5f, 48, 32); }},
      {"Asteroid", asteroid},
  };
  for (auto [name, fn] : all) Mesh::registerBuilder(name, fn);
}

}  // namespace shmup
