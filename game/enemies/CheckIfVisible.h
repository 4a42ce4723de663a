/// CheckIfVisible: keeps a list of components switched off while its object is off screen,
/// before it is first seen too. Its object needs a renderer for the visibility notices.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace shmup {

class CheckIfVisible : public engine::Behaviour {
  ENGINE_COMPONENT(CheckIfVisible, engine::Behaviour)
 public:
  /// Read by no operation here; kept as a scene setting.
  engine::Ref<engine::SceneObject> mainObject;
  std::vector<engine::Ref<engine::Behaviour>> components;

  void onCreate() override;
  void onVisible() override;
  void onInvisible() override;

 private:
  void switchAll(bool on);
};

}  // namespace shmup
