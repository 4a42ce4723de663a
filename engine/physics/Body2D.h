/// Body2D: a body in the x-y plane, for 2D volumes: velocity is a 2-vector, angular velocity
/// is degrees per second about z, gravity is the world's gravity's x and y. Otherwise as Body.
#pragma once

#include "engine/physics/Body.h"

namespace engine {

class Body2D : public BodyOf<vec2> {
  ENGINE_COMPONENT(Body2D, Component)
};

}  // namespace engine
