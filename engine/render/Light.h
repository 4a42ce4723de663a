/// Light: a directional light (shining along its node's forward axis) or a point light with a
/// range, coloured, with an intensity, on or off with the component. Lit shaders see up to eight.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1 };
inline EnumDesc describeEnum(LightType*) { return {{"Directional", 0}, {"Point", 1}}; }

class Light : public Component {
  ENGINE_COMPONENT(Light, Component)
 public:
  LightType lightType = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights
  int cullingMask = -1;

  /// The direction light travels (directional lights): the node's forward axis.
  vec3 direction() const { return node().forward(); }

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
