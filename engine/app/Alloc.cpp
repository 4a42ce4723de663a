// The global allocation functions, counting as they go (relaxed: one thread allocates in a frame).
// Call sites go into a fixed open-addressed table, so counting them allocates nothing itself.
#include "engine/app/Alloc.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Replaces the global operator new and delete so that each request for memory adds to one running
// total, then goes to malloc or aligned_alloc. While recording is switched on, the request's
// return address is also counted in a hash table. The total never goes down, so a caller measures
// a stretch of work by subtracting two readings, as the frame loop does around a world step. The
// table is read after recording stops, and each address can then be turned into a module offset
// and symbol.
std::atomic<int64_t> g_allocations{0};

constexpr size_t kSites = 4096;  // a power of two
// A zero address marks a free slot. A claimed slot keeps its address until the whole table is
// cleared, so a search may stop at the first free slot.
struct SiteSlot {
  std::atomic<uintptr_t> where{0};
  std::atomic<int64_t> count{0};
};
SiteSlot g_sites[kSites];
std::atomic<int64_t> g_unplaced{0};  // sites past the table's room
std::atomic<bool> g_recordSites{false};

void countSite(const void* where) {
  auto key = reinterpret_cast<uintptr_t>(where);
  // The product wraps at 64 bits and the shift keeps its top 12 bits, giving 0 to 4095. The 52 is
  // therefore tied to kSites and must change with it. Addresses 0x1008 and 0x100c both shift to
  // 0x100, so they start at the same slot and the later one probes onward.
  size_t i = (key >> 4) * 0x9E3779B97F4A7C15ull >> 52;
  for (size_t probe = 0; probe < 64; ++probe, i = (i + 1) & (kSites - 1)) {
    uintptr_t seen = g_sites[i].where.load(std::memory_order_relaxed);
    // A failed exchange loads the slot's current address into seen, so losing the race to a thread
    // with the same key still matches below.
    if (seen == 0 && g_sites[i].where.compare_exchange_strong(seen, key, std::memory_order_relaxed))
      seen = key;
    if (seen == key) {
      g_sites[i].count.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  g_unplaced.fetch_add(1, std::memory_order_relaxed);
}

[[gnu::always_inline]] inline void note(const void* site) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_recordSites.load(std::memory_order_relaxed)) [[unlikely]]
    countSite(site);
}

[[gnu::always_inline]] inline void* allocate(std::size_t n, const void* site) {
  note(site);
  // malloc(0) may return null, which would look like running out of memory, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::always_inline]] inline void* allocateAligned(std::size_t n, std::align_val_t a,
                                                    const void* site) {
  note(site);
  std::size_t align = static_cast<std::size_t>(a);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16 gives 35 /
  // 16 * 16 = 32. Zero bytes gives 0, replaced by one alignment unit below.
  std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace engine::app {
int64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void recordAllocationSites(bool on) {
  g_recordSites.store(false, std::memory_order_relaxed);
  // Stopping leaves the counts in place for allocationSites() to read.
  if (!on) return;
  for (SiteSlot& s : g_sites) {
    s.where.store(0, std::memory_order_relaxed);
    s.count.store(0, std::memory_order_relaxed);
  }
  g_unplaced.store(0, std::memory_order_relaxed);
  g_recordSites.store(true, std::memory_order_relaxed);
}

std::vector<AllocationSite> allocationSites() {
  // This vector's own growth passes through operator new, so stop recording first or it joins the
  // figures.
  std::vector<AllocationSite> out;
  for (const SiteSlot& s : g_sites)
    if (uintptr_t w = s.where.load(std::memory_order_relaxed))
      out.push_back({reinterpret_cast<const void*>(w), s.count.load(std::memory_order_relaxed)});
  if (int64_t u = g_unplaced.load(std::memory_order_relaxed)) out.push_back({nullptr, u});
  std::sort(out.begin(), out.end(), [](const AllocationSite& a, const AllocationSite& b) {
    // Equal counts fall back to address order, which keeps the listing stable.
    return a.count != b.count ? a.count > b.count : a.where < b.where;
  });
  return out;
}

std::string describeSite(const void* where) {
  if (!where) return "(other sites)";
  Dl_info info{};
  if (!dladdr(where, &info) || !info.dli_fname) return fmt::format("{}", where);
  std::string module = info.dli_fname;
  if (size_t slash = module.rfind('/'); slash != std::string::npos) module.erase(0, slash + 1);
  // a return address is one past the call: the call itself is the byte before
  auto offset = reinterpret_cast<uintptr_t>(where) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  // A return address at base + 0x1235 prints as 0x1234.
  return fmt::format("{}+0x{:x} {}", module, offset - 1, info.dli_sname ? info.dli_sname : "");
}
}  // namespace engine::app

// The return address is taken here, in the operator itself, so that it names the code that asked
// for memory.
void* operator new(std::size_t n) { return allocate(n, __builtin_return_address(0)); }
void* operator new[](std::size_t n) { return allocate(n, __builtin_return_address(0)); }
void* operator new(std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a, __builtin_return_address(0));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a, __builtin_return_address(0));
}
// free accepts null and blocks from both malloc and aligned_alloc, so every form of delete can
// share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  note(__builtin_return_address(0));
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  note(__builtin_return_address(0));
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so failure becomes null here.
  try {
    return allocateAligned(n, a, __builtin_return_address(0));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(n, a, __builtin_return_address(0));
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
