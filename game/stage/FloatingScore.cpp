// Text pop-ups: each plays its clip once, then returns itself to the scoreGarbage pool.
#include "game/stage/FloatingScore.h"

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "game/stage/SceneManager.h"

#include <algorithm>

namespace shmup {

void FloatingScore::describe(engine::Describe<FloatingScore>& d) {
  d.field("myText", &FloatingScore::myText)
      .field("anim", &FloatingScore::anim)
      .field("lift", &FloatingScore::lift)
      .field("topMargin", &FloatingScore::topMargin)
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

void FloatingScore::Place(engine::vec2 screen) {
  engine::Node* parent = node().parent();
  auto* area = parent ? parent->object().getComponent<engine::ui::RectNode>() : nullptr;
  auto* own = getComponent<engine::ui::RectNode>();
  engine::ui::Text* text = myText.get();
  if (!area || !own || !text || !(area->rect().width() > 0)) {
    node().setPosition({screen.x, screen.y, 0});
    return;
  }
  const engine::ui::Rect box = area->screenRect();
  const float scale = box.width() / area->rect().width();  // pixels a canvas unit
  // the pop-up's clip grows the text a fifth past its size for a moment
  const float half = 0.6f * text->preferredWidth() * scale + 8 * scale;
  const float high = std::max(own->rect().height(), text->fontSize) * scale;
  engine::vec2 p{screen.x, screen.y + lift * scale};
  if (2 * half < box.width()) p.x = std::clamp(p.x, box.min.x + half, box.max.x - half);
  // above every pop-up still showing that this one would run into, the highest last
  for (int pass = 0; pass < 8; ++pass) {
    bool moved = false;
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::Node* other = parent->child(i);
      if (other == &node() || !other->object().activeInHierarchy()) continue;
      auto* score = other->object().getComponent<FloatingScore>();
      engine::ui::Text* shown = score ? score->myText.get() : nullptr;
      if (!shown || shown->getText().empty()) continue;  // shows nothing to run into
      auto* label = shown->object().getComponent<engine::ui::RectNode>();
      const engine::vec2 at = label ? label->screenRect().center()
                                    : engine::vec2(other->position().x, other->position().y);
      const float otherHalf = 0.6f * shown->preferredWidth() * scale + 8 * scale;
      if (std::abs(at.x - p.x) < half + otherHalf && std::abs(at.y - p.y) < high) {
        p.y = at.y + high;
        moved = true;
      }
    }
    if (!moved) break;
  }
  p.y = std::clamp(p.y, box.min.y + high / 2,
                   std::max(box.min.y + high / 2, box.max.y - topMargin * scale - high / 2));
  node().setPosition({p.x, p.y, 0});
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
