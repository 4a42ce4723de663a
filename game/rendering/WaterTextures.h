/// The sea's generated textures: "OceanNormal0", "OceanNormal1" (tileable normal maps, xy in
/// red and green, up in blue) and "OceanFoam" (tileable foam lace, strength in alpha).
#pragma once

namespace shmup {
void registerWaterTextures();
}
