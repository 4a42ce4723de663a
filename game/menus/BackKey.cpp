// The back key on the menu pages: the takers in the order they came, the pages' parents, and
// the press itself.
#include "game/menus/BackKey.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/Singleton.h"
#include "game/play/GlobalDefines.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace shmup::back {

namespace {

struct Taker {
  engine::Ref<engine::Component> component;
  TakesBack* taker;  // the same object as `component`, read only while that handle holds
};

// the takers of this run, bottom first; a new world starts with none
std::vector<Taker>& takers() {
  static std::vector<Taker> list;
  static uint32_t run = 0;
  if (run != detail::runSerial()) {
    run = detail::runSerial();
    list.clear();
  }
  return list;
}

void forget(engine::Component& component) {
  auto& l = takers();
  l.erase(std::remove_if(
              l.begin(), l.end(),
              [&](const Taker& t) { return !t.component || t.component.get() == &component; }),
          l.end());
}

using G = GlobalDefines;

// Every menu page's parent: where its own back button leads, so the key and the button agree.
// The stage ("04_StageStart") has none: its escape pauses.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kParents{{
    {G::SCENE_LOGIN, G::SCENE_TITLE},
    {G::SCENE_STAGE, G::SCENE_TITLE},
    {G::SCENE_COMPLETE, G::SCENE_STAGE},
    {G::SCENE_LEVELUP, G::SCENE_STAGE},
    {G::SCENE_ACHIEVEMENTS, G::SCENE_TITLE},
    {G::SCENE_SHOP_COIN, G::SCENE_STAGE},
    {G::SCENE_SHOP_GEM, G::SCENE_STAGE},
    {G::SCENE_SHOP_LIFE, G::SCENE_STAGE},
    {G::SCENE_SHOP_ITEM, G::SCENE_STAGE},
    {G::SCENE_MESSAGE, G::SCENE_TITLE},
    {G::SCENE_SETTING, G::SCENE_TITLE},
    {G::SCENE_PAUSE, G::SCENE_STAGE},
    {G::SCENE_ICONS, G::SCENE_TITLE},
    {G::SCENE_RANK, G::SCENE_TITLE},
    {G::SCENE_FUNCTION_BUTTON, G::SCENE_TITLE},
    {G::SCENE_ACTIONTEXT, G::SCENE_TITLE},
    {G::SCENE_COMPONENT, G::SCENE_TITLE},
    {G::SCENE_POPUP, G::SCENE_TITLE},
}};

}  // namespace

void takeComponent(engine::Component& component, TakesBack& taker) {
  forget(component);
  takers().push_back({engine::Ref<engine::Component>(&component), &taker});
}

void release(engine::Component& component) { forget(component); }

std::string_view parentOf(std::string_view scene) {
  for (const auto& [page, parent] : kParents)
    if (page == scene) return parent;
  return {};
}

bool press(engine::World& world) {
  auto& l = takers();
  for (size_t i = l.size(); i-- > 0;) {
    engine::Component* c = l[i].component.get();
    if (!c || !c->isRunning()) continue;
    l[i].taker->OnBack();
    return true;
  }
  std::string_view parent = parentOf(world.system<engine::Scenes>().activeName());
  if (parent.empty()) return false;
  menuflow::SceneLoad(world, parent);
  return true;
}

void onFrame(engine::World& world) {
  if (engine::Input::current().getKeyDown(engine::Key::Escape)) press(world);
}

}  // namespace shmup::back
