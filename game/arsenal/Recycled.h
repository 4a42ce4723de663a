/// Recycled: an allocator for the small arrays every bullet carries (its speed schedule, its
/// homing candidates). Freed blocks wait in free lists by size, so a bullet cloned in a warm
/// frame takes the storage of one destroyed earlier instead of asking the heap. Main thread only.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace shmup {

namespace recycled {
/// Storage of at least `bytes`, from the free list of its size class when one waits there.
void* take(std::size_t bytes);
/// Gives storage obtained from take(bytes) back to its free list.
void give(void* block, std::size_t bytes);
/// Blocks waiting in the free lists, all classes together.
std::size_t waiting();
}  // namespace recycled

template <class T>
struct RecycledAllocator {
  using value_type = T;
  RecycledAllocator() = default;
  template <class U>
  RecycledAllocator(const RecycledAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(recycled::take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { recycled::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecycledAllocator<U>&) const noexcept {
    return true;
  }
};

/// A vector whose storage is recycled between bullets.
template <class T>
using RecycledVector = std::vector<T, RecycledAllocator<T>>;

}  // namespace shmup
