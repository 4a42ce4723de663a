/// Heap allocation counting, for --stats and the allocation benchmarks: the executable's
/// global operator new counts every allocation it makes and, while asked to, which code
/// asked for it, so a warm frame's allocations can be traced to their call sites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::app {
int64_t allocationCount();

struct AllocationSite {
  const void* where;  // the code that called operator new
  int64_t count;
};
/// Starts counting allocations by call site (clearing what was counted), or stops.
void recordAllocationSites(bool on);
/// The sites counted, most allocations first (sites past the table's room count as one,
/// at nullptr).
std::vector<AllocationSite> allocationSites();
/// "module+0xoffset function" for a site; the offset is what addr2line -f -C -e module reads.
std::string describeSite(const void* where);
}  // namespace engine::app
