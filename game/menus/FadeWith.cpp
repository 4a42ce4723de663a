// Alpha following: the scene's own alpha is kept as the base, the source's multiplies it.
#include "game/menus/FadeWith.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Graphic.h"

namespace shmup {

void FadeWith::describe(engine::Describe<FadeWith>& d) { d.field("source", &FadeWith::source); }

void FadeWith::onCreate() {
  auto* g = object().getComponent<engine::ui::Graphic>();
  if (!g) engine::log::error("FadeWith {}: no graphic on the object to fade", object().name());
  if (!source) engine::log::error("FadeWith {}: no source graphic to follow", object().name());
  if (g) base_ = g->alpha();
  onLateFrame();  // hidden with its source from the first frame on
}

void FadeWith::onLateFrame() {
  auto* g = object().getComponent<engine::ui::Graphic>();
  if (!g || !source) return;
  g->setAlpha(base_ * source->alpha());
}

}  // namespace shmup
