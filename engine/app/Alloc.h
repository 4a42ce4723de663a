/// Heap allocation counting, for --stats and the allocation benchmarks: the executable's
/// global operator new counts every allocation it makes.
#pragma once

#include <cstdint>

namespace engine::app {
int64_t allocationCount();
}
