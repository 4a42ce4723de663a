/// CircleVolume2D: a circle of "radius" in the x-y plane around "center" (its z is ignored),
/// for 2D bodies; it meets only other 2D volumes and is found by overlapCircle2D.
#pragma once

#include "engine/physics/Volume.h"
#include "engine/reflect/Type.h"

namespace engine {

class CircleVolume2D : public Volume {
  ENGINE_COMPONENT(CircleVolume2D, Volume)

 public:
  CircleVolume2D() : Volume(Kind::Circle) {}
  float radius = 0.5f;

  physics::Shape worldShape() const override;
  bool planar() const override { return true; }
  std::string contentError() const;
};

}  // namespace engine
