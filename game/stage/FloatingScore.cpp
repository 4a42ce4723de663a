// Text pop-ups: each plays its clip once, then returns itself to the scoreGarbage pool.
#include "game/stage/FloatingScore.h"

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Text.h"
#include "game/stage/SceneManager.h"

namespace shmup {

void FloatingScore::describe(engine::Describe<FloatingScore>& d) {
  d.field("myText", &FloatingScore::myText)
      .field("anim", &FloatingScore::anim)
      .call("SetText", &FloatingScore::SetText)
      .call("DestroyMe", &FloatingScore::DestroyMe);
}

void FloatingScore::onCreate() { anim = getComponent<engine::Animation>(); }

void FloatingScore::onEnable() {
  // a pop-up taken back from the pool starts over, even if it was returned mid-way
  cancelInvoke("DestroyMe");
  if (!anim) anim = getComponent<engine::Animation>();
  float length = 0;
  if (anim) {
    anim->play();
    length = anim->length();
  }
  invoke("DestroyMe", length);
}

void FloatingScore::SetText(const std::string& text) {
  if (myText) myText->setText(text);
}

void FloatingScore::DestroyMe() {
  object().setActive(false);
  SceneManager* manager = SceneManager::in(world());
  if (manager && manager->scoreGarbage) node().setParent(manager->scoreGarbage.get(), false);
}

}  // namespace shmup
