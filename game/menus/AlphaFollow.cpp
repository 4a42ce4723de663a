// A graphic's alpha kept as a share of another's.
#include "game/menus/AlphaFollow.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace shmup {

// onCreate() picks the object's Text, or failing that its Image, and stores the starting alpha
// that onLateFrame() scales.
void AlphaFollow::describe(engine::Describe<AlphaFollow>& d) {
  d.field("source", &AlphaFollow::source);
}

void AlphaFollow::onCreate() {
  own_ = getComponent<engine::ui::Text>();
  if (!own_) own_ = getComponent<engine::ui::Image>();
  if (!own_) {
    engine::log::error("AlphaFollow {}: no Text or Image on the object to fade", object().name());
    return;
  }
  alpha_ = own_->color.a;
  if (!source) engine::log::error("AlphaFollow {}: no source image to follow", object().name());
}

void AlphaFollow::onLateFrame() {
  if (!own_ || !source) return;
  engine::Color c = own_->color;
  // Scaling the stored alpha, not the current one, keeps the fade from compounding: 0.8 under a
  // source at 0.5 stays 0.4 frame after frame.
  c.a = alpha_ * source->color.a;
  own_->setColor(c);
}

}  // namespace shmup
