// Size-classed free lists for bullets' arrays: powers of two from 16 bytes to 4 KiB; larger
// arrays go to the heap as usual, since no bullet schedule is that long.
#include "game/arsenal/Recycled.h"

#include <array>

namespace shmup::recycled {

namespace {
constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 9;  // 16 .. 4096 bytes

struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, kClasses> heads{};
std::size_t waitingBlocks = 0;

// the class whose blocks hold `bytes`, or -1 when none is big enough
int classOf(std::size_t bytes) {
  std::size_t size = kSmallest;
  for (int c = 0; c < kClasses; ++c, size <<= 1)
    if (bytes <= size) return c;
  return -1;
}
}  // namespace

void* take(std::size_t bytes) {
  int c = classOf(bytes);
  if (c < 0) return ::operator new(bytes);
  if (FreeBlock* b = heads[c]) {
    heads[c] = b->next;
    --waitingBlocks;
    return b;
  }
  return ::operator new(kSmallest << c);
}

void give(void* block, std::size_t bytes) {
  if (!block) return;
  int c = classOf(bytes);
  if (c < 0) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = heads[c];
  heads[c] = b;
  ++waitingBlocks;
}

std::size_t waiting() { return waitingBlocks; }

}  // namespace shmup::recycled
