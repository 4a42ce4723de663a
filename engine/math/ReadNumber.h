/// ReadNumber: reads a whole string as a number, the way std::from_chars does (no leading
/// spaces or '+', no trailing characters, decimal only), for the float that not every standard
/// library's from_chars reads.
#pragma once

#include <string_view>

namespace engine {

/// True when all of `text` is one finite decimal number ("-1.5", "2e3", ".5"); `out` is set
/// only then.
bool readFloat(std::string_view text, float& out);

}  // namespace engine
