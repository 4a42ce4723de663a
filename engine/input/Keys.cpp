// The key name table shared by content, input scripts and the backends.
#include "engine/input/Keys.h"

#include <array>

namespace engine {

namespace {

// Translates between keys and their names by position: the Nth entry here names the Key whose
// value is N. keyFromName searches this table and then the aliases, turning the index it finds
// into a Key, while keyName indexes the table directly. The order must therefore follow the Key
// enum exactly, as a swapped pair would silently rename two keys. A key added to the enum without
// a name here still compiles and leaves an empty entry at the end. All the data is constant, so no
// call depends on an earlier one.
constexpr std::array<std::string_view, kKeyCount> kNames = {"a",
                                                            "b",
                                                            "c",
                                                            "d",
                                                            "e",
                                                            "f",
                                                            "g",
                                                            "h",
                                                            "i",
                                                            "j",
                                                            "k",
                                                            "l",
                                                            "m",
                                                            "n",
                                                            "o",
                                                            "p",
                                                            "q",
                                                            "r",
                                                            "s",
                                                            "t",
                                                            "u",
                                                            "v",
                                                            "w",
                                                            "x",
                                                            "y",
                                                            "z",
                                                            "0",
                                                            "1",
                                                            "2",
                                                            "3",
                                                            "4",
                                                            "5",
                                                            "6",
                                                            "7",
                                                            "8",
                                                            "9",
                                                            "space",
                                                            "escape",
                                                            "return",
                                                            "tab",
                                                            "backspace",
                                                            "delete",
                                                            "insert",
                                                            "home",
                                                            "end",
                                                            "pageup",
                                                            "pagedown",
                                                            "left",
                                                            "right",
                                                            "up",
                                                            "down",
                                                            "f1",
                                                            "f2",
                                                            "f3",
                                                            "f4",
                                                            "f5",
                                                            "f6",
                                                            "f7",
                                                            "f8",
                                                            "f9",
                                                            "f10",
                                                            "f11",
                                                            "f12",
                                                            "lshift",
                                                            "rshift",
                                                            "lctrl",
                                                            "rctrl",
                                                            "lalt",
                                                            "ralt",
                                                            "minus",
                                                            "equals",
                                                            "leftbracket",
                                                            "rightbracket",
                                                            "semicolon",
                                                            "quote",
                                                            "comma",
                                                            "period",
                                                            "slash",
                                                            "backslash",
                                                            "backquote"};

// other spellings people write for the same keys
struct Alias {
  // Written in lower case, because equalNoCase lowers only the name being looked up.
  std::string_view name;
  // The key whose canonical name keyName gives back, so an alias is accepted on input but not
  // returned.
  Key key;
};
// Searched only after the canonical names, so an alias spelled like an entry of kNames would never
// be reached. Several aliases may share a key, and their order matters only if two have the same
// spelling, when the first wins.
constexpr Alias kAliases[] = {
    {"enter", Key::Return},          {"esc", Key::Escape},        {"leftshift", Key::LeftShift},
    {"rightshift", Key::RightShift}, {"leftctrl", Key::LeftCtrl}, {"rightctrl", Key::RightCtrl},
    {"leftalt", Key::LeftAlt},       {"rightalt", Key::RightAlt}, {"leftarrow", Key::Left},
    {"rightarrow", Key::Right},      {"uparrow", Key::Up},        {"downarrow", Key::Down},
};

// Compares without regard to ASCII case, but lowers only `a`; `b` must be lower case already, as
// both tables are. The arguments are not interchangeable: "W" against "w" matches, "w" against "W"
// does not.
bool equalNoCase(std::string_view a, std::string_view b) {
  // Rules out prefixes, so "f1" does not match "f10", and keeps the index below within both views.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Done by hand so the result does not depend on the locale: 'F' is 70, and 70 - 65 + 97 gives
    // 102, which is 'f'. Digits and other bytes pass through unchanged.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Tries every canonical name, then every alias, and takes the first match. "Enter" is not in
// kNames, so it falls through to the alias and gives Key::Return. The whole name has to match:
// spaces are not trimmed, and an empty name gives nothing as long as no table entry is empty.
std::optional<Key> keyFromName(std::string_view name) {
  // The index is the key's value: "7" stands after the 26 letters and the digits 0 to 6, at index
  // 33, which is Key::Num7.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (equalNoCase(name, kNames[i])) return static_cast<Key>(i);
  for (const Alias& a : kAliases)
    if (equalNoCase(name, a.name)) return a.key;
  // An unknown name is an ordinary result here rather than an error; keyNamesHint offers text for
  // the caller's message.
  return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view keyName(Key key) {
  auto i = static_cast<size_t>(key);
  // Key::Count, or a number cast to Key from beyond the table, gives "?" instead of reading past
  // the end. keyFromName does not accept "?", so that result cannot be turned back into a key.
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

// Written by hand, not built from the tables, so it has to be updated separately when the names
// change.
std::string_view keyNamesHint() {
  return "a-z, 0-9, space, escape, return, tab, backspace, left, right, up, down, f1-f12, "
         "lshift, rshift, lctrl, rctrl, lalt, ralt and the like";
}

}  // namespace engine
