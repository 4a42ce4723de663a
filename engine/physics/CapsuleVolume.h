/// CapsuleVolume: a capsule of "radius" and total "height" (end caps included) along the
/// node's axis "direction" (0 x, 1 y, 2 z) through "center". A height below twice the radius
/// gives a sphere.
#pragma once

#include "engine/physics/Volume.h"
#include "engine/reflect/Type.h"

namespace engine {

class CapsuleVolume : public Volume {
  ENGINE_COMPONENT(CapsuleVolume, Volume)

 public:
  CapsuleVolume() : Volume(Kind::Capsule) {}
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  physics::Shape worldShape() const override;
  std::string contentError() const;
};

}  // namespace engine
