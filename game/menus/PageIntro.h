/// PageIntro: how a menu page comes in. Its title bar drops in from above and its cards open one
/// after another, as the stage select's do; hidden when the page is made, brought in once before
/// its first frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine {
class Sequence;
}

namespace shmup {

class PageIntro : public engine::Behaviour {
  ENGINE_COMPONENT(PageIntro, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> titleBar;            // drops in from above (may be absent)
  std::vector<engine::Ref<engine::SceneObject>> parts;  // open in this order
  float interval = 0.04f;                               // seconds between two parts
  float duration = 0.2f;                                // seconds each part takes to open

  void onCreate() override;
  void onStart() override;
  std::string contentError() const;

 private:
  engine::Sequence bringIn();
};

}  // namespace shmup
