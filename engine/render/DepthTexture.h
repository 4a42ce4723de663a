/// The flags of a camera's `depthTextureMode`: which extra images of its view a camera is asked
/// to produce for effects that read the scene's depth (water edges, light patterns under water).
#pragma once

namespace engine::depthTexture {
inline constexpr int None = 0;
inline constexpr int Depth = 1;
/// Depth with view-space normals packed beside it.
inline constexpr int DepthNormals = 2;
inline constexpr int MotionVectors = 4;
}  // namespace engine::depthTexture
