/// BoxVolume: a box of "size" (full edge lengths) around "center", turned and scaled with
/// its node.
#pragma once

#include "engine/physics/Volume.h"
#include "engine/reflect/Type.h"

namespace engine {

class BoxVolume : public Volume {
  ENGINE_COMPONENT(BoxVolume, Volume)

 public:
  BoxVolume() : Volume(Kind::Box) {}
  vec3 size{1};

  physics::Shape worldShape() const override;
  std::string contentError() const;
};

}  // namespace engine
