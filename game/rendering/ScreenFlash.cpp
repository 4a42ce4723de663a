// The screen flash: one image's alpha from the flash's strength down to nothing.
#include "game/rendering/ScreenFlash.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/play/Settings.h"

#include <cmath>

namespace shmup {

// Flash stores a colour and a countdown, onFrame runs the countdown down, and strength turns what
// is left into the alpha that show writes to the image.
void ScreenFlash::describe(engine::Describe<ScreenFlash>& d) {
  d.field("image", &ScreenFlash::image);
}

ScreenFlash* ScreenFlash::ofScene(engine::World& world) {
  return world.findComponent<ScreenFlash>();
}

void ScreenFlash::onStart() {
  if (!image) image = getComponent<engine::ui::Image>();
  // A Flash that came before the first frame is already counting and must not be blanked.
  if (left_ <= 0) show(0);
}

void ScreenFlash::Flash(engine::Color colour, float seconds) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(seconds > 0) || !std::isfinite(seconds) || !(colour.a > 0)) return;
  if (settings::reduceMotion()) return;
  if (!image) image = getComponent<engine::ui::Image>();
  // a weaker flash over a stronger one fading out keeps the stronger
  if (strength() >= colour.a) return;
  colour_ = colour;
  left_ = length_ = seconds;
  show(colour.a);
}

// Linear fade: alpha 0.45 over 0.3 s, with 0.1 s left, gives 0.15. The left_ test also avoids
// dividing by a zero length_.
float ScreenFlash::strength() const { return left_ > 0 ? colour_.a * left_ / length_ : 0.f; }

void ScreenFlash::onFrame() {
  if (left_ <= 0) return;
  left_ -= engine::Time::unscaledDeltaTime();
  if (left_ <= 0) left_ = 0;
  show(strength());
}

void ScreenFlash::show(float alpha) {
  engine::ui::Image* img = image.get();
  if (!img) return;
  img->setColor(engine::Color{colour_.r, colour_.g, colour_.b, alpha});
  if (img->enabled() != (alpha > 0)) img->setEnabled(alpha > 0);
}

}  // namespace shmup
