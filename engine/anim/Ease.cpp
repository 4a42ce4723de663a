// The easing equations in their common (Penner) form, with the end points pinned so that a
// finished tween lands exactly on its end value.
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Each half of InOutBack is scaled to half height, so the constant is enlarged to make up for it:
// 1.70158 * 1.525 is about 2.595, which gives a dip of about 0.1 below 0, the same depth as
// InBack's.
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float pow2(float x) { return x * x; }

// Expects t strictly between 0 and 1, which ease() ensures before calling.
float evaluate(Ease e, float t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - pow2(1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - pow2(-2 * t + 2) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
      return std::pow(t, 4.f);
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint:
      return std::pow(t, 5.f);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
      return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // The root needs t no larger than 1, otherwise the result is NaN; the clamping in ease()
      // keeps that true for all three circ curves.
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - pow2(t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - pow2(2 * t))) / 2
                      : (std::sqrt(1 - pow2(-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * std::pow(t - 1, 3.f) + kBack * pow2(t - 1);
    case Ease::InOutBack:
      return t < 0.5f ? (pow2(2 * t) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : (pow2(2 * t - 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
      // A sine with a period of 0.3 under an envelope that doubles every 0.1 of progress.
      return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      // Makes the sine's period 0.225. At t = 0.5 the angle is -1.125 * c, a sine of -1, so both
      // halves meet at 0.5.
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      // Each half is a bounce at half size, the first one mirrored: t = 0.25 gives (1 -
      // outBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

// Indexed by the enum's value, so the order must match Ease in the header. A missing entry still
// compiles and leaves an empty name at the end.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",    "InQuad",    "OutQuad",     "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",  "InOutQuint", "InSine",
    "OutSine",   "InOutSine", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",    "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce", "InOutBounce",
};

// lower case letters only, so that every usual spelling compares equal
std::string fold(std::string_view s) {
  std::string out;
  // The casts matter: isalnum and tolower are undefined for a negative char.
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "easeInQuad" becomes "inquad", while a bare "ease" is left whole.
  if (out.size() > 4 && out.compare(0, 4, "ease") == 0) out.erase(0, 4);
  return out;
}

}  // namespace

// The first test is written as a negation so that NaN also gives 0.
float ease(Ease e, float t) {
  // the formulas of expo, elastic and bounce miss 0 and 1 by a hair; pin them
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return evaluate(e, t);
}

// The view points at static text, so callers may keep it.
std::string_view easeName(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

// Both sides go through fold() for each comparison, so the table can keep the spelling that
// easeName() returns.
std::optional<Ease> easeByName(std::string_view name) {
  std::string f = fold(name);
  for (int i = 0; i < kEaseCount; ++i)
    if (fold(kNames[i]) == f) return static_cast<Ease>(i);
  return std::nullopt;
}

// The pointer only selects the overload and is not read.
EnumDesc describeEnum(Ease*) {
  EnumDesc d;
  for (int i = 0; i < kEaseCount; ++i) d.members.emplace_back(std::string(kNames[i]), i);
  return d;
}

}  // namespace engine
