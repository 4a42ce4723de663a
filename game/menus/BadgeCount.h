/// BadgeCount: the red count on a button's corner (new mail, unclaimed rewards). It shows while
/// the count is above zero and reads "99+" beyond 99.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Text;
}

namespace shmup {

class BadgeCount : public engine::Behaviour {
  ENGINE_COMPONENT(BadgeCount, engine::Behaviour)
 public:
  int count = 0;
  engine::Ref<engine::ui::Text> label;
  engine::Ref<engine::SceneObject> body;  // the badge itself, hidden at zero

  void Add(int n);
  void Clear();
  void onStart() override;

 private:
  void show();
};

}  // namespace shmup
