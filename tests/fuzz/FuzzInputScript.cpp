// Fuzz target for input scripts: any bytes parse into a script or one InputScriptError, and a
// parsed script hands out every event exactly once.
#include "engine/input/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::InputScript s = engine::InputScript::parse(text, "fuzz.txt");
    std::vector<const engine::InputEvent*> out;
    size_t handed = 0;
    for (int64_t frame = 0; frame < 64 && !s.finished(); ++frame) {
      out.clear();
      handed += s.due(frame, static_cast<double>(frame) / 60.0, out);
    }
    out.clear();
    handed += s.due(INT64_MAX, 1e300, out);
    if (handed != s.size() || !s.finished()) std::abort();
  } catch (const engine::InputScriptError& e) {
    if (e.problems().empty() || e.problems().size() > 101) std::abort();
  }
  return 0;
}
