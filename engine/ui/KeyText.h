/// KeyText: the character a key types on the US layout the input room's keys follow; for the
/// UI's input fields and the inspector's text boxes.
#pragma once

#include "engine/input/Keys.h"

namespace engine::ui {

/// 0 for keys that type nothing.
inline char keyChar(Key key, bool shift) {
  int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z)
    return static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(Key::A)));
  if (key >= Key::Num0 && key <= Key::Num9) {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    int d = k - static_cast<int>(Key::Num0);
    return shift ? kShifted[d] : static_cast<char>('0' + d);
  }
  switch (key) {
    case Key::Space:
      return ' ';
    case Key::Minus:
      return shift ? '_' : '-';
    case Key::Equals:
      return shift ? '+' : '=';
    case Key::Period:
      return shift ? '>' : '.';
    case Key::Comma:
      return shift ? '<' : ',';
    case Key::Slash:
      return shift ? '?' : '/';
    case Key::Semicolon:
      return shift ? ':' : ';';
    case Key::Quote:
      return shift ? '"' : '\'';
    case Key::LeftBracket:
      return shift ? '{' : '[';
    case Key::RightBracket:
      return shift ? '}' : ']';
    case Key::Backslash:
      return shift ? '|' : '\\';
    case Key::Backquote:
      return shift ? '~' : '`';
    default:
      return 0;
  }
}

}  // namespace engine::ui
