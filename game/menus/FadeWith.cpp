// Alpha following: the scene's own alpha is kept as the base, the source's multiplies it.
#include "game/menus/FadeWith.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Graphic.h"

namespace shmup {

void FadeWith::describe(engine::Describe<FadeWith>& d) { d.field("source", &FadeWith::source); }

void FadeWith::onCreate() {
  if (auto* g = object().getComponent<engine::ui::Graphic>()) base_ = g->alpha();
  onLateFrame();  // hidden with its source from the first frame on
}

void FadeWith::onLateFrame() {
  auto* g = object().getComponent<engine::ui::Graphic>();
  if (!g || !source) return;
  g->setAlpha(base_ * source->alpha());
}

}  // namespace shmup
