// PCG32 (O'Neill's permuted congruential generator, XSH-RR output) and the distributions the
// game uses, all in plain integer and float arithmetic so every platform draws alike.
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Random::reseed(uint64_t seed) {
  // the stream constant is fixed; only the start state follows the seed
  inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  state_ = 0;
  nextUInt();
  state_ += seed;
  nextUInt();
}

uint32_t Random::nextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both ends reachable
  uint32_t bits = nextUInt() >> 8;
  return static_cast<float>(bits) / 16777215.f;
}

float Random::range(float min, float max) {
  float t = value();
  float v = min + (max - min) * t;
  // rounding in the multiply may step just outside the closed range
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // rejection keeps every value equally likely: drop the tail that does not fill a whole span
  uint32_t threshold = (0u - span) % span;
  uint32_t r;
  do {
    r = nextUInt();
  } while (r < threshold);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

vec3 Random::insideUnitSphere() {
  for (;;) {
    vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

vec2 Random::insideUnitCircle() {
  for (;;) {
    vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

vec3 Random::onUnitSphere() {
  for (;;) {
    vec3 p = insideUnitSphere();
    float len2 = glm::dot(p, p);
    // points near the centre would normalise badly
    if (len2 > 1e-4f) return p / std::sqrt(len2);
  }
}

Random& Random::global() {
  static Random r(1);
  return r;
}

}  // namespace engine
