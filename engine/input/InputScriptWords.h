/// The words of the input-script language, in one table that both the script's reader
/// (InputScript) and the recorder's line writer (InputRecorder) go by: the word that starts
/// each event, the touch phases, and the pairs of words that stand for a flag.
#pragma once

#include "engine/input/InputEvent.h"

#include <optional>
#include <string_view>

namespace engine::script {

struct EventWord {
  InputEventKind kind;
  std::string_view word;
};

/// Every event a script holds, in the order the reader's hint lists them. A pad's connection
/// and its controls share the word "pad": the word after the pad id tells them apart.
inline constexpr EventWord kEventWords[] = {
    {InputEventKind::Key, "key"},
    {InputEventKind::Button, "button"},
    {InputEventKind::Axis, "axis"},
    {InputEventKind::Pointer, "pointer"},
    {InputEventKind::PointerButton, "pointer-button"},
    {InputEventKind::Wheel, "wheel"},
    {InputEventKind::Touch, "touch"},
    {InputEventKind::Gesture, "gesture"},
    {InputEventKind::Acceleration, "accel"},
    {InputEventKind::ScreenSize, "screen"},
    {InputEventKind::Focus, "focus"},
    {InputEventKind::Gamepad, "pad"},
    {InputEventKind::PadInput, "pad"},
    {InputEventKind::Step, "step"},
    {InputEventKind::Click, "click"},
    {InputEventKind::Call, "call"},
    {InputEventKind::Quit, "quit"},
};

/// The word that starts an event of this kind.
constexpr std::string_view eventWord(InputEventKind kind) {
  for (const EventWord& w : kEventWords)
    if (w.kind == kind) return w.word;
  return {};
}

/// The kind a line's first word names (Gamepad for "pad"); nothing for an unknown word.
constexpr std::optional<InputEventKind> eventKind(std::string_view word) {
  for (const EventWord& w : kEventWords)
    if (w.word == word) return w.kind;
  return std::nullopt;
}

struct PhaseWord {
  TouchPhase phase;
  std::string_view word;
};
/// A touch's phases; a stationary touch is written as a move.
inline constexpr PhaseWord kTouchPhases[] = {{TouchPhase::Began, "begin"},
                                             {TouchPhase::Moved, "move"},
                                             {TouchPhase::Ended, "end"},
                                             {TouchPhase::Canceled, "cancel"}};

constexpr std::string_view touchPhaseWord(TouchPhase phase) {
  for (const PhaseWord& w : kTouchPhases)
    if (w.phase == phase) return w.word;
  return "move";
}

constexpr std::optional<TouchPhase> touchPhase(std::string_view word) {
  for (const PhaseWord& w : kTouchPhases)
    if (w.word == word) return w.phase;
  return std::nullopt;
}

/// The two words of a flag: `on` for true.
struct FlagWords {
  std::string_view on, off;
  constexpr std::string_view of(bool flag) const { return flag ? on : off; }
  constexpr std::optional<bool> read(std::string_view word) const {
    if (word == on) return true;
    if (word == off) return false;
    return std::nullopt;
  }
};
inline constexpr FlagWords kPressed{"down", "up"};  // keys, buttons, pointer buttons
inline constexpr FlagWords kFocus{"gained", "lost"};
inline constexpr FlagWords kPadLink{"connect", "disconnect"};

}  // namespace engine::script
