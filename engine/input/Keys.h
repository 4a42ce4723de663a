/// Keys: the keyboard keys the engine knows, by enum and by the names content and input
/// scripts use ("a".."z", "0".."9", "space", "escape", "return", arrows, "f1".."f12", ...).
/// Names are matched without regard to case, so "W" and "w" are the same key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Escape,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Quote,
  Comma,
  Period,
  Slash,
  Backslash,
  Backquote,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key a name stands for; nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
/// The canonical (lower-case) name of a key.
std::string_view keyName(Key key);
/// A short human list of the accepted names, for error messages.
std::string_view keyNamesHint();

}  // namespace engine
