/// Random: a seeded generator that gives the same sequence on every machine and compiler (our
/// own PCG32 and our own distributions; the standard library's are implementation-defined).
/// One global instance, seeded by the app from --seed (default 1); systems may own their own.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }

  /// Restarts the sequence; the same seed always gives the same numbers.
  void reseed(uint64_t seed);

  /// 32 uniformly distributed bits.
  uint32_t nextUInt();
  /// A float in the closed range [0, 1].
  float value();
  /// A float in the closed range [min, max] (either order; min == max gives min).
  float range(float min, float max);
  /// An integer in the half-open range [min, max); max <= min gives min.
  /// Note that range(0, 10) picks this overload: write range(0.f, 10.f) for a float.
  int range(int min, int max);
  /// A point inside (or on) the unit sphere, uniform by volume.
  vec3 insideUnitSphere();
  /// A point inside (or on) the unit circle, uniform by area.
  vec2 insideUnitCircle();
  /// A uniformly distributed unit vector.
  vec3 onUnitSphere();

  /// Where the sequence stands; restoring it gives again the numbers that followed.
  struct State {
    uint64_t state = 0, inc = 1;
    bool operator==(const State&) const = default;
  };
  State state() const { return {state_, inc_}; }
  void restore(State s) {
    state_ = s.state;
    inc_ = s.inc | 1u;  // the stream constant is always odd
  }

  /// The shared instance gameplay code draws from.
  static Random& global();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
