/// The water's built-in textures: "OceanNormal0", "OceanNormal1" (tileable normal maps, xy in
/// red and green, up in blue) and "OceanFoam" (tileable foam lace, its strength in alpha).
#pragma once

namespace engine {
class Texture;
void genWaterNormal0(Texture& t);
void genWaterNormal1(Texture& t);
void genWaterFoam(Texture& t);
}  // namespace engine
