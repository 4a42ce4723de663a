/// ShotPalette: puts the shots' colours of the player's choice on their materials when a stage
/// starts. The first palette is the materials' own; the second (settings::shotPalette) is told
/// apart by red-green colour blind eyes: the player's shots blue and white, every enemy shot
/// yellow or orange, so friend and foe differ along blue-yellow, the axis those eyes keep.
/// The materials are shared, so every shot of the stage changes at once, and switching back
/// restores the colours they had before the first change.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace shmup {

class ShotPalette : public engine::Behaviour {
  ENGINE_COMPONENT(ShotPalette, engine::Behaviour)
 public:
  /// Puts the second palette on (or the materials' own back) now.
  static void apply(bool second);

  void onStart() override;
};

}  // namespace shmup
