/// AnimationClip: keyed curves on the local position, rotation (Euler degrees) and scale of an
/// object and its descendants, their active state, any float, vector or colour field of their
/// components (UI and material colours and alphas), and events that call an operation by name
/// at a time. Clips are content, content/clips/NAME.json, loaded once by name:
///
///   { "length": 1.0, "wrap": "Once",
///     "curves": [ { "path": "Label", "property": "position.y", "keys": [[0, 0], [1, 40]] },
///                 { "path": "Label", "property": "Text.color.a", "keys": [[0, 1], [1, 0]] },
///                 { "property": "active", "keys": [[0, 1], [1, 0]] } ],
///     "events": [ { "time": 0.5, "function": "MedalActive" } ] }
#pragma once

#include "engine/math/Curve.h"
#include "engine/reflect/Type.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a clip does at its end. Default (on a player) means "as the clip says".
enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
EnumDesc describeEnum(WrapMode*);

enum class ClipChannel : uint8_t {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,  // local Euler angles, degrees
  ScaleX,
  ScaleY,
  ScaleZ,
  Active,  // on at 0.5 and above
  Field,   // a component's float, or one channel of its vector or colour
};

struct ClipCurve {
  std::string path;      // below the animated object, "" for itself
  std::string property;  // as the file writes it
  ClipChannel channel = ClipChannel::PositionX;
  const TypeInfo* component = nullptr;  // Field: the component type and its field
  std::string field;
  int index = 0;  // Field: channel of a vector or colour (x/r 0 ... w/a 3); 0 for a float
  Curve curve;
};

struct ClipEvent {
  float time = 0;
  std::string function;
  nlohmann::json arg;  // null: the operation takes no argument
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  WrapMode wrap = WrapMode::Once;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // in time order

  /// Builds a clip from its JSON; throws ContentError naming `file`, the JSON pointer and what
  /// was expected.
  static std::unique_ptr<AnimationClip> fromJson(std::string name, const nlohmann::json& doc,
                                                 std::string_view file);
  /// The clip of that name: one added in code, else content/clips/NAME.json read now. A
  /// missing or bad file logs its error and gives nullptr. Scene files name clips this way.
  static AnimationClip* findAsset(std::string_view name);
  /// Adds a clip made in code (replacing one of the same name for later lookups).
  static AnimationClip& add(std::unique_ptr<AnimationClip> clip);
};

/// Parses "position.y", "rotation.z", "scale.x", "active" or "Component.field[.channel]".
/// Returns an error message, empty when it parsed.
std::string parseClipProperty(std::string_view property, ClipCurve& out);

}  // namespace engine
