/// Ease: the standard easing curves by their usual names (linear; in, out and in-out of quad,
/// cubic, quart, quint, sine, expo, circ, back, elastic and bounce). Each maps progress 0..1 to
/// 0..1 with exact end points; back and elastic overshoot in between.
#pragma once

#include "engine/reflect/Type.h"

#include <optional>
#include <string_view>

namespace engine {

enum class Ease : int {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
/// The tween library's default.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress for t in [0, 1]; t outside is clamped.
float ease(Ease e, float t);

/// The member name scene files use ("InOutCubic").
std::string_view easeName(Ease e);
/// Accepts the usual spellings: "InOutCubic", "inOutCubic", "easeInOutCubic", "in-out-cubic",
/// "in_out_cubic", "linear". Nothing for an unknown name.
std::optional<Ease> easeByName(std::string_view name);

EnumDesc describeEnum(Ease*);

}  // namespace engine
