// strtof under from_chars' rules: the C locale is the program's (nothing calls setlocale), and
// what strtof takes beyond from_chars (spaces, '+', hex, "inf") is turned away first.
#include "engine/math/ReadNumber.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

bool readFloat(std::string_view text, float& out) {
  if (text.empty()) return false;
  for (char c : text) {
    bool digit = c >= '0' && c <= '9';
    if (!digit && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
  }
  if (text.front() == '+') return false;
  // strtof needs a terminated string; tokens are short, so the stack holds nearly all of them
  char small[64];
  std::string large;
  const char* s = small;
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    s = large.c_str();
  }
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (end != s + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace engine
