/// ScreenFlash: a full-screen image of the stage's canvas that lights up for a moment and fades
/// out, as the ship's hit and the boss's last blast do. Hidden while it fades to nothing; the
/// fade counts real seconds, so a pause or a slowed clock does not hold it on the screen. While
/// the player asked for less motion (settings::reduceMotion) it never lights up.
///
///   if (ScreenFlash* f = ScreenFlash::ofScene(world)) f->Flash({1, 0.2f, 0.1f, 0.45f}, 0.3f);
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {
class World;
namespace ui {
class Image;
}
}  // namespace engine

namespace shmup {

class ScreenFlash : public engine::Behaviour {
  ENGINE_COMPONENT(ScreenFlash, engine::Behaviour)
 public:
  /// The image lit up; the one on the same object when not set.
  engine::Ref<engine::ui::Image> image;

  /// Lights the screen in `colour` (its alpha the strength) and fades it out over `seconds`.
  void Flash(engine::Color colour, float seconds);
  /// The strength shown now (0 when dark).
  float strength() const;

  static ScreenFlash* ofScene(engine::World& world);

  void onStart() override;
  void onFrame() override;

 private:
  void show(float alpha);
  engine::Color colour_{1, 1, 1, 0};
  float left_ = 0;
  float length_ = 0;
};

}  // namespace shmup
