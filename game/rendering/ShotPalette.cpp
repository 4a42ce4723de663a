// The shots' second palette, material by material.
#include "game/rendering/ShotPalette.h"

#include "engine/reflect/TypeOf.h"
#include "engine/render/Material.h"
#include "game/play/Settings.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace shmup {

namespace {

struct Entry {
  std::string_view material;
  engine::Color colour;
  engine::Color emission;  // alpha 0: the material has no emission to change
};

// the player's in blues, the enemies' in yellows and oranges
constexpr std::array<Entry, 7> kSecond = {{
    {"PlayerBullet", {0.35f, 0.8f, 1, 1}, {0.1f, 0.5f, 1, 1}},
    {"ShotGlow", {0.75f, 0.92f, 1, 1}, {0, 0, 0, 0}},
    {"RingShot", {0.5f, 0.7f, 1, 1}, {0, 0, 0, 0}},
    {"CannonBolt", {0.85f, 0.95f, 1, 1}, {0, 0, 0, 0}},
    {"EnemyBullet", {1, 0.62f, 0.05f, 1}, {1, 0.45f, 0, 1}},
    {"EnemyShotGlow", {1, 0.78f, 0.15f, 1}, {0, 0, 0, 0}},
    {"EnemyShotHot", {1, 0.95f, 0.35f, 1}, {1, 0.85f, 0.1f, 1}},
}};

struct Own {
  engine::Color colour, emission;
};
// the materials' colours before the first change, by material
std::map<std::string, Own, std::less<>>& own() {
  static std::map<std::string, Own, std::less<>> kept;
  return kept;
}

}  // namespace

void ShotPalette::describe(engine::Describe<ShotPalette>&) {}

void ShotPalette::apply(bool second) {
  for (const Entry& e : kSecond) {
    engine::Material* m = engine::Material::findAsset(e.material);
    if (!m) continue;
    auto it = own().find(e.material);
    if (it == own().end()) {
      if (!second) continue;  // never changed: already its own
      it = own()
               .emplace(std::string(e.material),
                        Own{m->getColor("_Color"), m->getColor("_EmissionColor")})
               .first;
    }
    m->setColor("_Color", second ? e.colour : it->second.colour);
    if (e.emission.a > 0) m->setColor("_EmissionColor", second ? e.emission : it->second.emission);
  }
}

void ShotPalette::onStart() { apply(settings::shotPalette()); }

}  // namespace shmup
