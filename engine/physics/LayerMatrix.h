/// LayerMatrix: which of the 32 object layers meet which, and the layers' names, as the stage
/// set-up writes them in content/physics.json:
///
///   { "layers": { "8": "Player", "9": "PlayerShot", "10": "Bounds" },
///     "ignore": [ [8, 9], ["PlayerShot", "PlayerShot"] ],
///     "gravity": [0, -9.81, 0] }
///
/// Every pair of layers meets unless "ignore" lists it (by number or by name, in either order).
/// "layers" and "gravity" are optional; an unknown key, a layer outside 0..31 or an unknown
/// name is an error naming the file and the place.
#pragma once

#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::physics {

inline constexpr int kLayerCount = 32;

/// A mask with every layer set: what casts and overlaps take by default.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

class LayerMatrix {
 public:
  LayerMatrix() { masks_.fill(kAllLayers); }

  bool meets(int a, int b) const { return (masks_[a & 31] >> (b & 31)) & 1u; }
  /// The layers that layer `a` meets, one bit each.
  uint32_t mask(int a) const { return masks_[a & 31]; }
  void set(int a, int b, bool meet);

  const std::string& name(int layer) const { return names_[layer & 31]; }
  void setName(int layer, std::string name) { names_[layer & 31] = std::move(name); }
  /// The layer of that name, or a decimal layer number; nullopt when neither.
  std::optional<int> find(std::string_view nameOrNumber) const;

  vec3 gravity{0, -9.81f, 0};

  /// Reads the JSON form above; throws ContentError with "source: /pointer: what was expected"
  /// (a syntax error, a duplicate key: "source:LINE: ..."); gravity is finite.
  static LayerMatrix parse(std::string_view json, std::string_view source);
  /// The file at `path`; a missing file gives the default matrix (everything meets).
  static LayerMatrix load(const std::string& path);

 private:
  std::array<uint32_t, kLayerCount> masks_;
  std::array<std::string, kLayerCount> names_;
};

}  // namespace engine::physics
