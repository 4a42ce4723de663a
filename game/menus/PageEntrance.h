/// PageEntrance: how a menu page's parts come in when it opens: the top bar drops in from above,
/// the body's parts rise into place one after another, cards open out of a line (their height
/// grows from nothing) in turn and small parts pop up from nothing. It runs on unscaled time,
/// so a page that opens paused (the pause page) still moves.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace shmup {

class PageEntrance : public engine::Behaviour {
  ENGINE_COMPONENT(PageEntrance, engine::Behaviour)
 public:
  std::vector<engine::Ref<engine::SceneObject>> dropIn;  // from `distance` above
  std::vector<engine::Ref<engine::SceneObject>> riseIn;  // from `distance` below, in turn
  std::vector<engine::Ref<engine::SceneObject>> openIn;  // height grown from 0, in turn
  std::vector<engine::Ref<engine::SceneObject>> popIn;   // scaled up from 0, in turn
  float distance = 300;
  float duration = 0.35f;
  float stagger = 0.06f;

  void onCreate() override;
  void onStart() override;
  std::string contentError() const;
};

}  // namespace shmup
