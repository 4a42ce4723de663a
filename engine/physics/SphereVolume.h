/// SphereVolume: a sphere of "radius" around "center"; the node's largest scale scales it.
#pragma once

#include "engine/physics/Volume.h"
#include "engine/reflect/Type.h"

namespace engine {

class SphereVolume : public Volume {
  ENGINE_COMPONENT(SphereVolume, Volume)

 public:
  SphereVolume() : Volume(Kind::Sphere) {}
  float radius = 0.5f;

  physics::Shape worldShape() const override;
  std::string contentError() const;
};

}  // namespace engine
